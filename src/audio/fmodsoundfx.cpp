#include "audio/fmodsoundfx.h"

#include "audio/fmodmusic.h"
#include "platform/SDLU.h"
#include "platform/folders.h"

MixerSample* sound[kNumSounds];
bool soundOn = true;
uint8_t soundVolume = 100;

void ApplySoundVolume()
{
    SetMixerSoundLevel(kMixerVolumeMax * (soundVolume > 100 ? 100 : soundVolume) / 100);
}

void InitSound()
{
    // No device is this run's condition, not the player's choice: the switches
    // stay as they are saved, and with no samples loaded nothing sounds.
    if (!OpenMixer())
        return;
    ApplySoundVolume();
    for (int which = 0; which < kNumSounds; which++) {
        sound[which] = LoadMixerSample(QuickResourceName("snd", kFirstSoundFile + which, ".wav"));
        if (sound[which] == nullptr)
            SDLU_Fatal("InitSound: files are missing");
    }
}

void PlayMono(short which)
{
    if (soundOn)
        StartVoice(sound[which], false);
}

void PlayStereo(short player, short which)
{
    PlayStereoFrequency(player, which, 0);
}

void PlayStereoFrequency(short player, short which, short step)
{
    if (!soundOn)
        return;
    // Started paused, so the pan and the pitch apply from the first frame.
    const int voice = StartVoice(sound[which], true);
    SetVoicePan(voice, player != 0 ? kMixerPanRight : kMixerPanLeft);
    SetVoiceRate(voice, VoiceRate(voice) * (step + 16) / 16);
    SetVoicePaused(voice, false);
}

// The mixer runs on the audio thread and needs no polling from the main loop.
void UpdateSound()
{
}
