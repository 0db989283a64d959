#pragma once
// One looping music module at a time, chosen by number.
#include <cstdint>

#include "audio/mixer.h"
#include "rules/sound_numbers.h"

extern bool musicOn;
// The player's music volume in percent, 0 to 100; kept in the preferences.
extern uint8_t musicVolume;
extern int musicSelection;
extern MixerModule* musicModule;
extern bool musicFast;

void ChooseMusic(short which);
void EnableMusic(signed char on);
// Applies musicVolume at once to the tune playing.
void ApplyMusicVolume();
void FastMusic();
void SlowMusic();
void PauseMusic();
void ResumeMusic();
