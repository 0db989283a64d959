#pragma once
// Turns the description of a tune (key, tempo, progressions, voices,
// grooves, motifs) into a tracker module: an intro played once, then
// sections of eight bars that loop back to the first one.
#include <cstdint>
#include <string>
#include <vector>

#include "instruments.h"
#include "module_writer.h"
#include "theory.h"

// One note of a one-bar motif: position and length in sixteenths, pitch in
// scale steps from the motif's first note.
struct MotifNote {
    int onset, length, step;
};
using Motif = std::vector<MotifNote>;

struct Groove {
    // One character per sixteenth: X accent, x hit, g ghost, o open hat, . rest.
    std::string kick, snare, hat, perc;
};

enum class PadStyle { Hold, Stabs, Pulse };

struct PieceStyle {
    std::string title;
    int bpm;
    Key key;
    uint64_t seed;
    Voice lead, counter, pad, bass;
    Voice snare = Voice::Snare;
    Voice perc = Voice::Shaker;
    std::string intro, verse, chorus, bridge;  // progressions: 4, 8, 8 and 8 bars
    std::string form;                          // sections after the intro, e.g. "ABACB"
    // Bass lines, one character per sixteenth: R root, F fifth, O octave,
    // T third, A approach to the next chord, - hold, . silence.
    std::string bassVerse, bassChorus;
    Groove verseGroove, chorusGroove;
    PadStyle padStyle = PadStyle::Hold;
    int arpRows = 2;        // rows per arpeggio note; 0 for none
    double density = 0.5;   // how busy generated melodies are, 0..1
    int leadLow = 67, leadHigh = 86;
    bool echo = true;       // a delayed, quieter copy of the lead
    bool harmony = false;   // a third below the lead in choruses
    bool introHook = false; // the intro previews the chorus melody
    // Optional written motifs: verse call, verse answer, chorus call, chorus answer.
    std::vector<Motif> motifs;
};

XmModule ComposePiece(const PieceStyle& style, InstrumentBank& bank);

// Seconds one pass of the loop takes.
double LoopSeconds(const PieceStyle& style);
