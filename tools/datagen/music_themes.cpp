// The tunes around the game: a calm one under loading and the closing
// credits, the title theme with a written hook meant to stay in the ear,
// and a triumphant march for the ending credits.
#include "pieces.h"

using namespace grooves;
using namespace basslines;

namespace {

PieceStyle Loading()
{
    PieceStyle s;
    s.title = "Sugar Mill";
    s.bpm = 92;
    s.key = MajorKey(3);
    s.seed = 1313;
    s.lead = Voice::Bell;
    s.counter = Voice::Marimba;
    s.pad = Voice::Choir;
    s.bass = Voice::RoundBass;
    s.intro = "1 4 1 5";
    s.verse = "1 5 6 3 4 1 4 5";
    s.chorus = "4 5 3 6 2 5 1 1";
    s.bridge = "6 4 1 5 6 4 2 5";
    s.form = "ABAB";
    s.bassVerse = kHalf;
    s.bassChorus = kRootFifth;
    s.verseGroove = kLight;
    s.chorusGroove = kLight;
    s.arpRows = 4;
    s.density = 0.25;
    s.leadLow = 70;
    s.leadHigh = 87;
    return s;
}

// Title hook: C E G | G A G over the tonic, answered by a falling line;
// the chorus climbs to the upper tonic and walks back down.
PieceStyle Title()
{
    PieceStyle s;
    s.title = "Sugarquake Theme";
    s.bpm = 120;
    s.key = MajorKey(0);
    s.seed = 1414;
    s.lead = Voice::SquareLead;
    s.counter = Voice::Bell;
    s.pad = Voice::Strings;
    s.bass = Voice::SynthBass;
    s.intro = "6 4 2 5";
    s.verse = "1 5 6 4 1 5 4 5";
    s.chorus = "4 5 3 6 4 5 1 1";
    s.bridge = "6 4 1 5 6 4 2 5";
    s.form = "ABACB";
    s.bassVerse = kOctaves;
    s.bassChorus = kEighths;
    s.verseGroove = kPop;
    s.chorusGroove = kFour;
    s.arpRows = 2;
    s.density = 0.5;
    s.harmony = true;
    s.introHook = true;
    s.leadLow = 67;
    s.leadHigh = 86;
    s.motifs = {
        {{0, 3, 0}, {3, 3, 2}, {6, 2, 4}, {8, 2, 4}, {10, 2, 5}, {12, 4, 4}},
        {{0, 2, 4}, {2, 2, 3}, {4, 2, 2}, {6, 2, 1}, {8, 6, 0}, {14, 2, -1}},
        {{0, 4, 4}, {4, 4, 7}, {8, 2, 6}, {10, 2, 5}, {12, 4, 4}},
        {{0, 2, 2}, {2, 2, 3}, {4, 4, 4}, {8, 2, 2}, {10, 2, 1}, {12, 4, 0}},
    };
    return s;
}

// Ending: a brass fanfare up the tonic triad, in thirds in the chorus.
PieceStyle Ending()
{
    PieceStyle s;
    s.title = "Victory Parade";
    s.bpm = 116;
    s.key = MajorKey(2);
    s.seed = 1515;
    s.lead = Voice::Brass;
    s.counter = Voice::Bell;
    s.pad = Voice::Strings;
    s.bass = Voice::RoundBass;
    s.intro = "1 4 1 5";
    s.verse = "1 4 5 1 6 4 5 5";
    s.chorus = "4 5 1 6 4 5 1 1";
    s.bridge = "6 3 4 1 2 5 1 5";
    s.form = "ABACB";
    s.bassVerse = kRootFifth;
    s.bassChorus = kArpeggio;
    s.verseGroove = kMarch;
    s.chorusGroove = kMarch;
    s.arpRows = 2;
    s.density = 0.45;
    s.harmony = true;
    s.echo = false;
    s.introHook = true;
    s.leadLow = 64;
    s.leadHigh = 84;
    s.motifs = {
        {{0, 3, 0}, {3, 1, 0}, {4, 4, 2}, {8, 4, 4}, {12, 4, 7}},
        {{0, 4, 7}, {4, 2, 6}, {6, 2, 5}, {8, 8, 4}},
        {{0, 6, 0}, {6, 2, 1}, {8, 4, 2}, {12, 4, 4}},
        {{0, 2, 4}, {2, 2, 3}, {4, 4, 2}, {8, 4, 1}, {12, 4, 0}},
    };
    return s;
}

}  // namespace

std::vector<NumberedPiece> ThemePieces()
{
    return {{kLoadingMusic, Loading()}, {kTitleMusic, Title()}, {kEndingMusic, Ending()}};
}
