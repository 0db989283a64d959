// The tunes around the game: a calm one under loading and the closing
// credits, the title theme with a written hook meant to stay in the ear,
// and a triumphant march for the ending credits.
#include "pieces.h"

using namespace grooves;
using namespace basslines;

namespace {

// A hook written out note by note: the motifs the melody is built on, which
// the intro previews before the first verse.
void WrittenHook(PieceStyle& s, const std::vector<Motif>& motifs)
{
    s.introHook = true;
    s.motifs = motifs;
}

PieceStyle Loading()
{
    return Tune("Sugar Mill", 92, MajorKey(3), 1313, {Voice::Bell, Voice::Marimba, Voice::Choir, Voice::RoundBass},
                {"1 4 1 5", "1 5 6 3 4 1 4 5", "4 5 3 6 2 5 1 1", "6 4 1 5 6 4 2 5", "ABAB"},
                {kHalf, kRootFifth, kLight, kLight}, {4, 0.25, 70, 87, false});
}

// Title hook: C E G | G A G over the tonic, answered by a falling line;
// the chorus climbs to the upper tonic and walks back down.
PieceStyle Title()
{
    PieceStyle s = Tune("Sugarquake Theme", 120, MajorKey(0), 1414,
                        {Voice::SquareLead, Voice::Bell, Voice::Strings, Voice::SynthBass},
                        {"6 4 2 5", "1 5 6 4 1 5 4 5", "4 5 3 6 4 5 1 1", "6 4 1 5 6 4 2 5", "ABACB"},
                        {kOctaves, kEighths, kPop, kFour}, {2, 0.5, 67, 86, true});
    WrittenHook(s, {
        {{0, 3, 0}, {3, 3, 2}, {6, 2, 4}, {8, 2, 4}, {10, 2, 5}, {12, 4, 4}},
        {{0, 2, 4}, {2, 2, 3}, {4, 2, 2}, {6, 2, 1}, {8, 6, 0}, {14, 2, -1}},
        {{0, 4, 4}, {4, 4, 7}, {8, 2, 6}, {10, 2, 5}, {12, 4, 4}},
        {{0, 2, 2}, {2, 2, 3}, {4, 4, 4}, {8, 2, 2}, {10, 2, 1}, {12, 4, 0}},
    });
    return s;
}

// Ending: a brass fanfare up the tonic triad, in thirds in the chorus.
PieceStyle Ending()
{
    PieceStyle s = Tune("Victory Parade", 116, MajorKey(2), 1515,
                        {Voice::Brass, Voice::Bell, Voice::Strings, Voice::RoundBass},
                        {"1 4 1 5", "1 4 5 1 6 4 5 5", "4 5 1 6 4 5 1 1", "6 3 4 1 2 5 1 5", "ABACB"},
                        {kRootFifth, kArpeggio, kMarch, kMarch}, {2, 0.45, 64, 84, true});
    s.echo = false;
    WrittenHook(s, {
        {{0, 3, 0}, {3, 1, 0}, {4, 4, 2}, {8, 4, 4}, {12, 4, 7}},
        {{0, 4, 7}, {4, 2, 6}, {6, 2, 5}, {8, 8, 4}},
        {{0, 6, 0}, {6, 2, 1}, {8, 4, 2}, {12, 4, 4}},
        {{0, 2, 4}, {2, 2, 3}, {4, 4, 2}, {8, 4, 1}, {12, 4, 0}},
    });
    return s;
}

}  // namespace

std::vector<NumberedPiece> ThemePieces()
{
    return {{kLoadingMusic, Loading()}, {kTitleMusic, Title()}, {kEndingMusic, Ending()}};
}
