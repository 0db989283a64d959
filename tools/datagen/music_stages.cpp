// The stage tunes: each stage its own key, voices and groove, rising in
// tempo and in how busy the melody and drums are from stage 1 to 12. The
// fastest still sounds unhurried at 1.3 times its tempo, the speed of a
// board in danger: melodies move mostly in eighths, and only the
// arpeggios run in sixteenths.
#include "pieces.h"

namespace grooves {
// Every groove is four strings of sixteen characters. Each stage tune passes two grooves as the
// last two entries of its fourth argument group.
const Groove kLight = {"x.......x.......", "........g.......", "g.g.g.g.g.g.g.g.", "..g...g...g...g."};
const Groove kGentle = {"x.......x.......", "....x.......x...", "x.g.x.g.x.g.x.g.", "................"};
const Groove kPop = {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "..g...g...g...g."};
const Groove kFour = {"x...x...x...x...", "....x.......x...", "g.o.g.o.g.o.g.o.", "................"};
const Groove kRock = {"x.....x...x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "................"};
const Groove kDrive = {"x.....x.x.x.....", "....X..g....X...", "xgxgxgxgxgxgxgxg", "................"};
const Groove kBreak = {"x.........x..x..", "....X..g.g..X...", "x.xgx.xgx.xgx.xg", "..g.......g....."};
const Groove kMarch = {"x...x...x...x...", "....X.......X.gg", "x.x.x.x.x.x.x.x.", "................"};
const Groove kHalfTime = {"x......x..x.....", "........X.......", "x.x.x.x.x.x.x.x.", "......g.......g."};
}  // namespace grooves

namespace basslines {
// Basslines are sixteen-character strings, the same length as the grooves. Each tune passes two of
// them as the first two entries of its fourth argument group, and Candy Meadow writes its second
// one inline.
const char* const kHalf = "R-------F-------";
const char* const kRootFifth = "R---F---R---F---";
const char* const kOctaves = "R.O.R.O.R.O.R.O.";
const char* const kEighths = "R.R.R.R.R.R.R.A.";
const char* const kFunk = "R..R..O.R.F.R.A.";
const char* const kSyncopated = "R..R..R.R..R..A.";
const char* const kArpeggio = "R---T---F---O---";
}  // namespace basslines

using namespace grooves;
using namespace basslines;

// The position of a tune in this list picks its output file: GenerateMusic writes entry n as
// number kFirstMusicFile + n. The build stops if the count differs from kStageMusicCount, if a
// tune loops in under a minute, or if its opening pattern has no free effect slot for the volume.
std::vector<PieceStyle> StagePieces()
{
    // Twelve entries, one per stage, with stage 1 at index 0.
    std::vector<PieceStyle> p(12);

    // From stage to stage the second argument rises from 104 to 156 and the third is the stage
    // number times 101. The fourth voice is always a bass voice. There are five chord strings: a
    // short four-chord one, three eight-chord ones and a form. The second value of the last group
    // climbs from 0.35 to 0.72.
    p[0] = Tune("Candy Meadow", 104, MajorKey(0), 101,
                {Voice::Marimba, Voice::Bell, Voice::Strings, Voice::RoundBass},
                {"1 4 1 5", "1 6 4 5 1 6 4 5", "4 5 3 6 2 5 1 1", "6 5 4 5 6 5 4 5", "ABAB"},
                {kRootFifth, "R-R-F-F-R-R-F-A-", kGentle, kPop}, {4, 0.35, 67, 86, false});

    p[1] = Tune("Lemon Drops", 108, MajorKey(7), 202,
                {Voice::Pluck, Voice::Marimba, Voice::Organ, Voice::RoundBass},
                {"1 4 1 5", "1 5 6 4 1 5 4 5", "6 4 1 5 6 4 2 5", "4 5 3 6 4 5 2 5", "ABAB"},
                {kOctaves, kOctaves, kGentle, kPop}, {4, 0.42, 64, 84, false});
    // These fields are set after Tune returns, so they replace whatever Tune chose. Only stages 2
    // and 6 use stabs.
    p[1].padStyle = PadStyle::Stabs;

    // This is the first tune that is not in a major key. The 5M chord appears only in the Dorian
    // and minor tunes.
    p[2] = Tune("Mint Caves", 112, DorianKey(9), 303,
                {Voice::Flute, Voice::Bell, Voice::Choir, Voice::SynthBass},
                {"1 4 1 4", "1 4 1 4 7 3 4 5", "3 7 4 1 3 7 2 5M", "4 1 4 1 7 3 2 5M", "ABAB"},
                {kSyncopated, kSyncopated, kHalfTime, kBreak}, {2, 0.45, 69, 88, false});

    // The final flag of the last group is true here and in stages 8, 10 and 12.
    p[3] = Tune("Bubblegum Pop", 116, MajorKey(5), 404,
                {Voice::SquareLead, Voice::ArpPluck, Voice::Strings, Voice::SynthBass},
                {"6 4 2 5", "1 3 4 5 1 3 4 5", "1 5 6 4 1 5 4 5", "6 4 1 5 6 4 2 5", "ABAB"},
                {kOctaves, kEighths, kPop, kFour}, {2, 0.5, 65, 84, true});

    // From here on, the form grows from ABAB to ABACB.
    p[4] = Tune("Cocoa Storm", 120, MinorKey(2), 505,
                {Voice::SawLead, Voice::ArpPluck, Voice::Strings, Voice::SynthBass},
                {"1 6 4 5M", "1 6 3 7 1 6 4 5M", "6 7 1 1 6 7 4 5M", "4 1 4 1 6 7 5M 5M", "ABACB"},
                {kEighths, kEighths, kRock, kDrive}, {2, 0.52, 65, 84, false});

    // Stage 6 sets the first value of the last group back to 4 after two stages at 2.
    p[5] = Tune("Caramel Funk", 124, MajorKey(10), 606,
                {Voice::Brass, Voice::Marimba, Voice::Organ, Voice::SynthBass},
                {"1 4 1 5", "1 4 1 4 2 5 1 5", "4 5 3 6 4 5 1 1", "2 5 1 6 2 5 4 5", "ABACB"},
                {kFunk, kFunk, kPop, kBreak}, {4, 0.55, 65, 82, false});
    p[5].padStyle = PadStyle::Stabs;
    // Clap replaces the default snare only here and in stage 10.
    p[5].snare = Voice::Clap;

    // From stage 7 on, the first value of the last group stays at 1.
    p[6] = Tune("Licorice Alley", 128, MinorKey(4), 707,
                {Voice::SquareLead, Voice::Bell, Voice::Strings, Voice::SynthBass},
                {"1 7 6 5M", "1 7 6 7 1 7 6 5M", "4 5M 1 6 4 5M 1 1", "6 3 7 1 6 3 4 5M", "ABACB"},
                {kSyncopated, kEighths, kDrive, kDrive}, {1, 0.58, 67, 86, false});

    // Major and minor keys alternate from stage 5 through stage 11.
    p[7] = Tune("Sherbet Sprint", 132, MajorKey(9), 808,
                {Voice::SawLead, Voice::ArpPluck, Voice::Strings, Voice::SynthBass},
                {"4 1 2 5", "1 5 6 4 1 5 4 4-5", "4 1 5 6 4 1 2 5", "6 5 4 5 6 5 4 5", "ABACB"},
                {kEighths, kOctaves, kDrive, kDrive}, {1, 0.6, 64, 83, true});

    // This stage uses Brass, Bell and Choir over the bass, with the break groove in its first
    // groove slot.
    p[8] = Tune("Dark Chocolate", 138, MinorKey(0), 909,
                {Voice::Brass, Voice::Bell, Voice::Choir, Voice::SynthBass},
                {"1 6 4 5M", "1 4 7 3 6 4 5M 5M", "6 7 3 6 4 5M 1 5M", "4 1 4 1 6 7 5M 5M", "ABACB"},
                {kOctaves, kEighths, kBreak, kDrive}, {1, 0.62, 67, 84, false});

    // This tune shares its voices, basslines and grooves with Bubblegum Pop, at a higher tempo.
    p[9] = Tune("Rocket Pops", 144, MajorKey(2), 1010,
                {Voice::SquareLead, Voice::ArpPluck, Voice::Strings, Voice::SynthBass},
                {"6 4 1 5", "1 4 1 5 6 4 2 5", "4 5 6 1 4 5 1 1", "2 5 1 6 2 5 4 5", "ABACB"},
                {kOctaves, kEighths, kDrive, kDrive}, {1, 0.66, 67, 86, true});
    p[9].snare = Voice::Clap;

    p[10] = Tune("Red Hot Cinnamon", 150, MinorKey(6), 1111,
                {Voice::SawLead, Voice::Bell, Voice::Strings, Voice::SynthBass},
                {"1 6 7 5M", "1 6 7 1 1 6 4 5M", "6 7 1 4 6 7 5M 5M", "4 5M 1 6 4 5M 1 5M", "ABACB"},
                {kEighths, kEighths, kDrive, kBreak}, {1, 0.7, 66, 85, false});

    // The last stage has the highest tempo, 156, and the only six-section form, ABACAB.
    p[11] = Tune("Sugar Quake", 156, MinorKey(11), 1212,
                {Voice::SawLead, Voice::ArpPluck, Voice::Choir, Voice::SynthBass},
                {"1 6 4 5M", "1 6 3 7 1 6 4 5M", "6 7 1 1 6 7 5M 5M", "4 5M 6 7 4 5M 1 5M", "ABACAB"},
                {kEighths, kOctaves, kDrive, kDrive}, {1, 0.72, 66, 85, true});
    return p;
}
