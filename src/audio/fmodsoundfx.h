#pragma once
// The sixteen sound effects, played centred or on the side of a board.
#include "audio/mixer.h"

enum {
    kSoundMove = 0,
    kSoundRotate,
    kSoundLand,
    kSoundZap,
    kSoundGrayLand,
    kSoundBlast,
    kSoundGrayFall,
    kSoundChoose,
    kSoundLose,
    kSoundWin,
    kSoundBonusItem,
    kSoundDialog,
    kSoundStart,
    kSoundClick,
    kSoundStageUp,
    kSoundCombo,
    kNumSounds
};

extern MixerSample* sound[kNumSounds];
extern bool soundOn;

void InitSound();
void PlayMono(short which);
void PlayStereo(short player, short which);
void PlayStereoFrequency(short player, short which, short step);
void UpdateSound();
