#pragma once
// Every sound effect and music module of the resource folder by its number.
// The game plays them and the data generator composes them; both name them
// here, so a renumbered sound cannot quietly play the wrong effect.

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

// Sound n is the file snd_ followed by kFirstSoundFile + n.
const int kFirstSoundFile = 128;

const short kNoMusic = -1;
// Stage s (from 0) plays music s; the tutorial plays the first stage's tune.
const int kStageMusicCount = 12;
const short kLoadingMusic = 12;
const short kTitleMusic = 13;
const short kEndingMusic = 14;
const int kMusicCount = 15;
// Music n is the file mod_ followed by kFirstMusicFile + n.
const int kFirstMusicFile = 128;
