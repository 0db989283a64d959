#pragma once
// One looping music module at a time, chosen by number.
#include "audio/mixer.h"
#include "rules/sound_numbers.h"

extern bool musicOn;
extern int musicSelection;
extern MixerModule* musicModule;
extern bool musicFast;

void ChooseMusic(short which);
void EnableMusic(signed char on);
void FastMusic();
void SlowMusic();
void PauseMusic();
void ResumeMusic();
