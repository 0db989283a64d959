#pragma once
// The fifteen tunes of the game, by music number: twelve stage tunes, then
// loading, title and ending.
#include <vector>

#include "audio/sound_numbers.h"
#include "composer.h"

std::vector<PieceStyle> StagePieces();  // stage s plays music s

struct NumberedPiece {
    int number;
    PieceStyle style;
};
std::vector<NumberedPiece> ThemePieces();  // loading, title and ending

// Grooves and bass lines shared by several tunes.
namespace grooves {
extern const Groove kGentle, kPop, kFour, kRock, kDrive, kBreak, kMarch, kHalfTime, kLight;
}
namespace basslines {
extern const char* const kHalf;
extern const char* const kRootFifth;
extern const char* const kOctaves;
extern const char* const kEighths;
extern const char* const kFunk;
extern const char* const kSyncopated;
extern const char* const kArpeggio;
}
