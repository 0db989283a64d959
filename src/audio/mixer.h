#pragma once
// The game's own sound layer: sample voices and one music module, mixed into
// SDL's audio output. Every call from the game takes the audio lock; the
// mixing itself never allocates and never calls back into the game.
#include <SDL.h>

const int kMixerRate = 44100;
const int kMixerVoices = 64;
const int kMixerPanLeft = 0;
const int kMixerPanCentre = 128;
const int kMixerPanRight = 255;
const int kMixerVolumeMax = 256;
const int kNoVoice = -1;

struct MixerSample;
struct MixerModule;

// Opens the output device (44100 Hz, stereo, 16-bit) and starts mixing.
// False when there is no device or SDL refuses audio.
bool OpenMixer();
// Closes the device, stops every voice and the music.
void CloseMixer();
// Fills `frames` stereo frames; the device's callback, and the way to mix by
// hand when no device runs.
void MixOutput(Sint16* out, int frames);

// A WAV file as 16-bit mono at its own rate; nullptr when unreadable.
MixerSample* LoadMixerSample(const char* path);
void FreeMixerSample(MixerSample* sample);

// Starts the sample on a free voice, centred, at the sample's rate. Returns a
// handle for the calls below, or kNoVoice when all voices are busy. The handle
// goes stale once the voice frees itself at the end of the sample; calls with a
// stale handle do nothing.
int StartVoice(MixerSample* sample, bool paused);
void SetVoicePan(int voice, int pan);
int VoiceRate(int voice);
void SetVoiceRate(int voice, int rate);
void SetVoicePaused(int voice, bool paused);
bool VoiceIsPlaying(int voice);
// How loud every voice plays, 0 to kMixerVolumeMax: the player's sound
// volume, heard at once on the voices already playing too.
void SetMixerSoundLevel(int level);

// Any module format libopenmpt reads; nullptr when unreadable.
MixerModule* LoadMixerModule(const char* path);
void FreeMixerModule(MixerModule* module);
// Plays the module from its start, in place of any other module.
void PlayMixerModule(MixerModule* module);
void StopMixerModule(MixerModule* module);
void SetMixerModuleLooping(MixerModule* module, bool looping);
void SetMixerModuleVolume(MixerModule* module, int volume);
void SetMixerModuleSpeed(MixerModule* module, double factor);
void SetMixerModulePaused(MixerModule* module, bool paused);
