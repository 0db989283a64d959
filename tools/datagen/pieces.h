#pragma once
// The fifteen tunes of the game, by music number: twelve stage tunes, then
// loading, title and ending.
#include <string>
#include <vector>

#include "rules/sound_numbers.h"
#include "composer.h"

// A tune's main parts, grouped the way a musician reads a lead sheet: who
// plays, the chords of each section and their order, what the bass and the
// drums do in verse and chorus, and how busy and how high the melody runs,
// and whether a third below it joins in the choruses.
struct Band {
    Voice lead, counter, pad, bass;
};
struct Chords {
    std::string intro, verse, chorus, bridge, form;
};
struct Rhythm {
    std::string bassVerse, bassChorus;
    Groove verseGroove, chorusGroove;
};
struct Melody {
    int arpRows;
    double density;
    int leadLow, leadHigh;
    bool harmony;
};
inline PieceStyle Tune(const std::string& title, int bpm, Key key, uint64_t seed, const Band& band,
                       const Chords& chords, const Rhythm& rhythm, const Melody& melody)
{
    PieceStyle s;
    s.title = title;
    s.bpm = bpm;
    s.key = key;
    s.seed = seed;
    s.lead = band.lead;
    s.counter = band.counter;
    s.pad = band.pad;
    s.bass = band.bass;
    s.intro = chords.intro;
    s.verse = chords.verse;
    s.chorus = chords.chorus;
    s.bridge = chords.bridge;
    s.form = chords.form;
    s.bassVerse = rhythm.bassVerse;
    s.bassChorus = rhythm.bassChorus;
    s.verseGroove = rhythm.verseGroove;
    s.chorusGroove = rhythm.chorusGroove;
    s.arpRows = melody.arpRows;
    s.density = melody.density;
    s.leadLow = melody.leadLow;
    s.leadHigh = melody.leadHigh;
    s.harmony = melody.harmony;
    return s;
}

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
