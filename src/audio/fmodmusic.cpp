/*
 * Keeps at most one looping music module loaded: ChooseMusic frees the current one and loads,
 * plays and loops the numbered module file, and the other functions change that module's volume,
 * tempo or pause through the mixer. The switch musicOn and the percentage musicVolume together set
 * its level, and musicFast keeps a repeated speed change from being applied twice.
 */
#include "audio/fmodmusic.h"

#include <algorithm>

#include "platform/folders.h"

bool musicOn = true;
uint8_t musicVolume = 100;
int musicSelection = -1;
MixerModule* musicModule = nullptr;
bool musicFast = false;

namespace {

const int kMusicVolume = 192;
const double kFastSpeed = 1.3;

bool IsMusicNumber(int which)
{
    return which >= 0 && which < kMusicCount;
}

int MusicLevel(bool on)
{
    // Scales the module volume by the player's percentage, with values above 100 taken as 100:
    // musicVolume 50 gives 192 * 50 / 100 = 96.
    return on ? kMusicVolume * std::min<int>(musicVolume, 100) / 100 : 0;
}

}  // namespace

void ChooseMusic(short which)
{
    // The old module is freed only when musicSelection holds a valid number.
    if (IsMusicNumber(musicSelection)) {
        FreeMixerModule(musicModule);
        musicModule = nullptr;
    }
    if (!IsMusicNumber(which))
        return;

    musicModule = LoadMixerModule(QuickResourceName("mod", kFirstMusicFile + which, ""));
    if (musicModule == nullptr)
        return;
    SetMixerModuleVolume(musicModule, MusicLevel(musicOn));
    SetMixerModuleLooping(musicModule, true);
    PlayMixerModule(musicModule);
    // Recorded only once a module has loaded, so a failed load leaves musicSelection as it was.
    musicSelection = which;
}

void EnableMusic(signed char on)
{
    if (musicModule != nullptr)
        SetMixerModuleVolume(musicModule, MusicLevel(on != 0));
}

void ApplyMusicVolume()
{
    EnableMusic(musicOn);
}

void FastMusic()
{
    if (musicModule != nullptr && !musicFast) {
        SetMixerModuleSpeed(musicModule, kFastSpeed);
        musicFast = true;
    }
}

void SlowMusic()
{
    if (musicModule != nullptr && musicFast) {
        SetMixerModuleSpeed(musicModule, 1.0);
        musicFast = false;
    }
}

void PauseMusic()
{
    if (musicModule != nullptr)
        SetMixerModulePaused(musicModule, true);
}

void ResumeMusic()
{
    if (musicModule != nullptr)
        SetMixerModulePaused(musicModule, false);
}
