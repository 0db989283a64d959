#pragma once
// The sixteen sound effects, played centred or on the side of a board.
#include <cstdint>

#include "audio/mixer.h"
#include "rules/sound_numbers.h"


extern MixerSample* sound[kNumSounds];
extern bool soundOn;
// The player's sound volume in percent, 0 to 100; kept in the preferences.
extern uint8_t soundVolume;

void InitSound();
// Applies soundVolume at once, to the sounds playing too.
void ApplySoundVolume();
void PlayMono(short which);
void PlayStereo(short player, short which);
void PlayStereoFrequency(short player, short which, short step);
void UpdateSound();
