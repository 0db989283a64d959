#pragma once
// The sixteen sound effects, played centred or on the side of a board.
#include "audio/mixer.h"
#include "rules/sound_numbers.h"


extern MixerSample* sound[kNumSounds];
extern bool soundOn;

void InitSound();
void PlayMono(short which);
void PlayStereo(short player, short which);
void PlayStereoFrequency(short player, short which, short step);
void UpdateSound();
