#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <libopenmpt/libopenmpt.h>

struct MixerSample {
    // One silent frame past the end, so interpolating the last frame reads no
    // further than the data.
    std::vector<Sint16> frames;
    int length;
    int rate;
};

struct MixerModule {
    openmpt_module* module;
    int volume;
    bool paused;
};

namespace {

// The ceiling of the sound library the game was written for: sixteen times the
// output rate, far above any pitch the game asks for.
const int kMaxVoiceRate = 16 * kMixerRate;
// Frames mixed per pass: the scratch buffers are sized once, so the audio
// thread never allocates, whatever buffer size the device asks for.
const int kMixChunk = 512;
const int kFractionBits = 32;
// The music is rendered this far ahead, about 93 ms, in one call every
// fourth callback: between callbacks the machine's other work pushes
// libopenmpt's tables and code out of the cache, so one long call costs
// less than half of four short ones. Sound effects still mix at each
// callback; a change of the music's volume or pause is heard at once, a
// change of its tempo once the frames already rendered have played.
const int kMusicAhead = 4096;
// Four taps (cubic) in place of libopenmpt's eight-tap windowed sinc: about
// half the work, and the tunes come out within -40 dB of the sinc's.
const int kMusicInterpolationTaps = 4;
// Far above any module the game ships; a file that runs on past this (an
// endless device, a huge file) is not music and would only eat memory.
const size_t kLargestModuleBytes = 16 * 1024 * 1024;

struct Voice {
    const MixerSample* sample;  // nullptr while the voice is free
    uint64_t position;          // in frames, 32.32 fixed point
    uint64_t step;
    int rate;
    float leftGain;
    float rightGain;
    bool paused;
    unsigned serial;  // tells a handle to this use of the voice from older ones
};

Voice s_voices[kMixerVoices];
MixerModule* s_music = nullptr;
bool s_deviceOpen = false;
float s_mix[kMixChunk * 2];
int s_soundLevel = kMixerVolumeMax;
// Music rendered ahead: frames [s_musicNext, s_musicRendered) are still to play.
float s_musicFrames[kMusicAhead * 2];
int s_musicNext = 0;
int s_musicRendered = 0;
bool s_musicRanOut = false;  // the last render came short: the module has ended

class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

int VoiceHandle(int index)
{
    return static_cast<int>(((s_voices[index].serial & 0xFFFFFFu) * kMixerVoices) + index);
}

// The voice a handle names, or nullptr once that use of the voice has ended.
// Called with the audio lock held.
Voice* VoiceFromHandle(int handle)
{
    if (handle < 0)
        return nullptr;
    Voice* voice = &s_voices[handle % kMixerVoices];
    const unsigned serial = static_cast<unsigned>(handle / kMixerVoices);
    if (voice->sample == nullptr || (voice->serial & 0xFFFFFFu) != serial)
        return nullptr;
    return voice;
}

uint64_t StepForRate(int rate)
{
    return (static_cast<uint64_t>(rate) << kFractionBits) / kMixerRate;
}

// Equal-power pan law with 128 exactly in the middle: 0..128 and 128..255 each
// sweep an eighth of a turn.
void PanGains(int pan, float* left, float* right)
{
    pan = std::clamp(pan, kMixerPanLeft, kMixerPanRight);
    const double quarterTurn = std::acos(0.0);
    const double angle = pan <= kMixerPanCentre
                             ? quarterTurn / 2 * pan / kMixerPanCentre
                             : quarterTurn / 2 * (1.0 + double(pan - kMixerPanCentre) / (kMixerPanRight - kMixerPanCentre));
    // cos of a quarter turn is not quite zero in floating point.
    *left = pan == kMixerPanRight ? 0.0f : static_cast<float>(std::cos(angle));
    *right = static_cast<float>(std::sin(angle));
}

void MixVoice(Voice* voice, int frames)
{
    const Sint16* data = voice->sample->frames.data();
    const uint64_t end = static_cast<uint64_t>(voice->sample->length) << kFractionBits;
    const float toFraction = 1.0f / 4294967296.0f;
    const float level = static_cast<float>(s_soundLevel) / kMixerVolumeMax;
    const float left = voice->leftGain * level, right = voice->rightGain * level;
    float* mix = s_mix;
    for (int i = 0; i < frames && voice->position < end; i++, mix += 2) {
        const uint64_t index = voice->position >> kFractionBits;
        const float fraction = static_cast<float>(voice->position & 0xFFFFFFFFu) * toFraction;
        const float value = data[index] + (data[index + 1] - data[index]) * fraction;
        mix[0] += value * left;
        mix[1] += value * right;
        voice->position += voice->step;
    }
    if (voice->position >= end)
        voice->sample = nullptr;
}

void ForgetRenderedMusic()
{
    s_musicNext = s_musicRendered = 0;
    s_musicRanOut = false;
}

void MixMusic(int frames)
{
    MixerModule* music = s_music;
    if (music == nullptr || music->paused)
        return;
    const float gain = 32767.0f * music->volume / kMixerVolumeMax;
    float* mix = s_mix;
    while (frames > 0) {
        if (s_musicNext == s_musicRendered) {
            if (s_musicRanOut) {
                s_music = nullptr;  // a module that does not loop has ended
                return;
            }
            // Read even at volume 0: a muted module keeps its place in the tune.
            // libopenmpt renders from buffers it owns; the one exception is two
            // tiny allocations when a tune wraps round to its start.
            s_musicRendered = static_cast<int>(openmpt_module_read_interleaved_float_stereo(
                music->module, kMixerRate, kMusicAhead, s_musicFrames));
            s_musicNext = 0;
            s_musicRanOut = s_musicRendered < kMusicAhead;
            continue;
        }
        const int take = std::min(frames, s_musicRendered - s_musicNext);
        const float* from = s_musicFrames + s_musicNext * 2;
        for (int i = 0; i < take * 2; i++)
            mix[i] += from[i] * gain;
        mix += take * 2;
        s_musicNext += take;
        frames -= take;
    }
}

void AudioCallback(void*, Uint8* stream, int length)
{
    MixOutput(reinterpret_cast<Sint16*>(stream), length / (2 * static_cast<int>(sizeof(Sint16))));
}

}  // namespace

bool OpenMixer()
{
    if (s_deviceOpen)
        return true;
    SDL_AudioSpec wanted = {};
    wanted.freq = kMixerRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = AudioCallback;
    // No obtained spec: SDL converts to the device's format itself, so the
    // mixer always works at 44100 Hz stereo 16-bit.
    if (SDL_OpenAudio(&wanted, nullptr) < 0)
        return false;
    s_deviceOpen = true;
    SDL_PauseAudio(0);
    return true;
}

void CloseMixer()
{
    if (s_deviceOpen) {
        SDL_CloseAudio();
        s_deviceOpen = false;
    }
    for (Voice& voice : s_voices)
        voice.sample = nullptr;
    s_music = nullptr;
    ForgetRenderedMusic();
}

void MixOutput(Sint16* out, int frames)
{
    while (frames > 0) {
        const int chunk = std::min(frames, kMixChunk);
        std::fill(s_mix, s_mix + chunk * 2, 0.0f);
        MixMusic(chunk);
        for (Voice& voice : s_voices) {
            if (voice.sample != nullptr && !voice.paused)
                MixVoice(&voice, chunk);
        }
        for (int i = 0; i < chunk * 2; i++)
            out[i] = static_cast<Sint16>(std::clamp(std::lrint(s_mix[i]), -32768L, 32767L));
        out += chunk * 2;
        frames -= chunk;
    }
}

namespace {

const int kLowestWavRate = 1000;
const int kHighestWavRate = 192000;

unsigned Little16(const unsigned char* at)
{
    return static_cast<unsigned>(at[0]) | static_cast<unsigned>(at[1]) << 8;
}

unsigned long Little32(const unsigned char* at)
{
    return Little16(at) | static_cast<unsigned long>(Little16(at + 2)) << 16;
}

bool FormatIsPlainPcm(const unsigned char* format)
{
    const unsigned tag = Little16(format), channels = Little16(format + 2), bits = Little16(format + 14);
    const unsigned long rate = Little32(format + 4), byteRate = Little32(format + 8);
    const unsigned blockAlign = Little16(format + 12);
    return tag == 1 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) &&
           rate >= kLowestWavRate && rate <= kHighestWavRate && blockAlign == channels * bits / 8 &&
           byteRate == rate * blockAlign;
}

// SDL's WAV reader trusts the header it is given (an ADPCM block align of 0
// divides by zero inside it, a data length past the file's end is allocated
// whole), so only plain PCM whose header adds up is handed to it.
bool IsPlainPcmWav(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char header[16];
    bool sane = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        std::rewind(file);
        bool formatSeen = false;
        long at = 12;
        if (std::fread(header, 1, 12, file) == 12 && std::memcmp(header, "RIFF", 4) == 0 &&
            std::memcmp(header + 8, "WAVE", 4) == 0) {
            while (at + 8 <= size && std::fseek(file, at, SEEK_SET) == 0 && std::fread(header, 1, 8, file) == 8) {
                const unsigned long length = Little32(header + 4);
                if (std::memcmp(header, "data", 4) == 0) {
                    sane = formatSeen && length > 0 && length <= static_cast<unsigned long>(size - at - 8);
                    break;
                }
                if (std::memcmp(header, "fmt ", 4) == 0) {
                    formatSeen = length >= 16 && std::fread(header, 1, 16, file) == 16 && FormatIsPlainPcm(header);
                    if (!formatSeen)
                        break;
                }
                at += 8 + static_cast<long>(length) + static_cast<long>(length & 1);
            }
        }
    }
    std::fclose(file);
    return sane;
}

}  // namespace

MixerSample* LoadMixerSample(const char* path)
{
    if (!IsPlainPcmWav(path))
        return nullptr;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path, &spec, &data, &bytes) == nullptr)
        return nullptr;

    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq) < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(bytes) * std::max(1, convert.len_mult));
    std::copy(data, data + bytes, buffer.begin());
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&convert) < 0)
        return nullptr;

    const int length = convert.len_cvt / static_cast<int>(sizeof(Sint16));
    if (length == 0)
        return nullptr;
    auto* sample = new MixerSample;
    // Sized once: a push_back after an exact assign would double the
    // capacity, and the samples are kept for the whole game.
    sample->frames.resize(static_cast<size_t>(length) + 1, 0);
    std::copy(reinterpret_cast<const Sint16*>(buffer.data()), reinterpret_cast<const Sint16*>(buffer.data()) + length,
              sample->frames.begin());
    sample->length = length;
    sample->rate = spec.freq;
    return sample;
}

void FreeMixerSample(MixerSample* sample)
{
    if (sample == nullptr)
        return;
    {
        AudioLock lock;
        for (Voice& voice : s_voices) {
            if (voice.sample == sample)
                voice.sample = nullptr;
        }
    }
    delete sample;
}

int StartVoice(MixerSample* sample, bool paused)
{
    if (sample == nullptr)
        return kNoVoice;
    AudioLock lock;
    for (int index = 0; index < kMixerVoices; index++) {
        Voice& voice = s_voices[index];
        if (voice.sample != nullptr)
            continue;
        voice.serial++;
        voice.position = 0;
        voice.rate = sample->rate;
        voice.step = StepForRate(sample->rate);
        PanGains(kMixerPanCentre, &voice.leftGain, &voice.rightGain);
        voice.paused = paused;
        voice.sample = sample;
        return VoiceHandle(index);
    }
    return kNoVoice;
}

void SetVoicePan(int handle, int pan)
{
    float left, right;
    PanGains(pan, &left, &right);
    AudioLock lock;
    if (Voice* voice = VoiceFromHandle(handle)) {
        voice->leftGain = left;
        voice->rightGain = right;
    }
}

int VoiceRate(int handle)
{
    AudioLock lock;
    const Voice* voice = VoiceFromHandle(handle);
    return voice != nullptr ? voice->rate : 0;
}

void SetVoiceRate(int handle, int rate)
{
    rate = std::clamp(rate, 1, kMaxVoiceRate);
    AudioLock lock;
    if (Voice* voice = VoiceFromHandle(handle)) {
        voice->rate = rate;
        voice->step = StepForRate(rate);
    }
}

void SetVoicePaused(int handle, bool paused)
{
    AudioLock lock;
    if (Voice* voice = VoiceFromHandle(handle))
        voice->paused = paused;
}

bool VoiceIsPlaying(int handle)
{
    AudioLock lock;
    return VoiceFromHandle(handle) != nullptr;
}

MixerModule* LoadMixerModule(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    std::vector<char> data;
    // Room for the whole file where its size is known: grown block by block,
    // the vector would hold up to twice the file while libopenmpt reads it.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<size_t>(size) <= kLargestModuleBytes)
            data.reserve(static_cast<size_t>(size));
        std::rewind(file);
    }
    char block[65536];
    size_t read;
    while (data.size() <= kLargestModuleBytes && (read = std::fread(block, 1, sizeof block, file)) > 0)
        data.insert(data.end(), block, block + read);
    std::fclose(file);
    if (data.empty() || data.size() > kLargestModuleBytes)
        return nullptr;

    // Silent logging: libopenmpt may log while rendering, on the audio thread.
    openmpt_module* module = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
        nullptr, nullptr, nullptr);
    if (module == nullptr)
        return nullptr;
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    kMusicInterpolationTaps);
    return new MixerModule{module, kMixerVolumeMax, false};
}

void FreeMixerModule(MixerModule* module)
{
    if (module == nullptr)
        return;
    StopMixerModule(module);
    openmpt_module_destroy(module->module);
    delete module;
}

void PlayMixerModule(MixerModule* module)
{
    AudioLock lock;
    openmpt_module_set_position_seconds(module->module, 0.0);
    module->paused = false;
    s_music = module;
    ForgetRenderedMusic();
}

void StopMixerModule(MixerModule* module)
{
    AudioLock lock;
    if (s_music == module) {
        s_music = nullptr;
        ForgetRenderedMusic();
    }
}

void SetMixerModuleLooping(MixerModule* module, bool looping)
{
    AudioLock lock;
    openmpt_module_set_repeat_count(module->module, looping ? -1 : 0);
}

void SetMixerSoundLevel(int level)
{
    AudioLock lock;
    s_soundLevel = std::clamp(level, 0, kMixerVolumeMax);
}

void SetMixerModuleVolume(MixerModule* module, int volume)
{
    AudioLock lock;
    module->volume = std::clamp(volume, 0, kMixerVolumeMax);
}

void SetMixerModuleSpeed(MixerModule* module, double factor)
{
    AudioLock lock;
    openmpt_module_ctl_set_floatingpoint(module->module, "play.tempo_factor", factor);
}

void SetMixerModulePaused(MixerModule* module, bool paused)
{
    AudioLock lock;
    module->paused = paused;
}
