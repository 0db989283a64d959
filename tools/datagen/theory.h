#pragma once
// Keys, scales and diatonic chords, enough to keep every note of a tune
// inside its harmony.
#include <array>
#include <string>
#include <vector>

struct Key {
    int tonic;                 // pitch class, 0 = C
    std::array<int, 7> steps;  // semitones of each scale degree above the tonic
    bool minor;
};

Key MajorKey(int tonic);
Key MinorKey(int tonic);
Key DorianKey(int tonic);
Key MixolydianKey(int tonic);

// A chord built on a scale degree (0 = the tonic) by stacking scale thirds.
struct Chord {
    int degree = 0;
    bool seventh = false;
    bool major = false;  // raise the third: the major dominant of a minor key
    bool sus4 = false;
};

// Chords bar by bar: "1 5 6 4" with one token per bar; "4-5" splits a bar
// in halves; suffixes 7 (seventh), M (major) and s (sus4) colour a chord.
std::vector<std::vector<Chord>> ParseProgression(const std::string& text);

// Absolute scale positions: index 0 is the tonic in the octave starting at
// MIDI 60, index 7 the tonic an octave higher, -7 an octave lower.
int ScaleMidi(const Key& key, int index);
int NearestScaleIndex(const Key& key, int midi);
int ChordRoot(const Key& key, const Chord& chord);  // pitch class
std::vector<int> ChordPitchClasses(const Key& key, const Chord& chord);
bool InChord(const Key& key, const Chord& chord, int midi);
// The chord tone nearest to `midi`; ties go up when `preferUp`.
int NearestChordTone(const Key& key, const Chord& chord, int midi, bool preferUp = true);
// The scale note `steps` scale steps away; over the major dominant of a
// minor key the line follows the melodic minor.
int StepFrom(const Key& key, const Chord& chord, int midi, int steps);
