/*
 * Implements the music theory used by the composer: keys as a tonic plus seven semitone steps,
 * chord symbols parsed from text, and conversion of scale indices, chord tones and melodic steps
 * into MIDI notes. Scale index 0 is MIDI 60 plus the tonic, and indices below 0 or above 6 move
 * into lower or higher octaves. The chord helpers build on ScaleMidi, so chord degrees count steps
 * of the key's own scale.
 */
#include "theory.h"

#include <cstdlib>
#include <sstream>

Key MajorKey(int tonic) { return {tonic, {0, 2, 4, 5, 7, 9, 11}, false}; }
Key MinorKey(int tonic) { return {tonic, {0, 2, 3, 5, 7, 8, 10}, true}; }
Key DorianKey(int tonic) { return {tonic, {0, 2, 3, 5, 7, 9, 10}, true}; }
Key MixolydianKey(int tonic) { return {tonic, {0, 2, 4, 5, 7, 9, 10}, false}; }

// Whitespace separates bars and '-' separates chords within a bar; each chord is a 1-based degree
// digit followed by flags, where 7 adds a seventh, M marks major and s marks sus4. For example, "1
// 5M7-4" gives bar one with degree 0, and bar two with degree 4 (major, seventh) then degree 3.
std::vector<std::vector<Chord>> ParseProgression(const std::string& text)
{
    std::vector<std::vector<Chord>> bars;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        std::vector<Chord> bar;
        std::istringstream parts(token);
        std::string part;
        while (std::getline(parts, part, '-')) {
            Chord c;
            c.degree = part[0] - '1';
            for (char f : part.substr(1)) {
                if (f == '7') c.seventh = true;
                if (f == 'M') c.major = true;
                if (f == 's') c.sus4 = true;
            }
            bar.push_back(c);
        }
        bars.push_back(bar);
    }
    return bars;
}

namespace {

int FloorDiv(int a, int b)
{
    // Rounds toward negative infinity: FloorDiv(-1, 7) = -((1 + 6) / 7) = -1, where plain division
    // would give 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int Mod(int a, int b)
{
    // Always in 0..b-1: Mod(-1, 7) = 6.
    return ((a % b) + b) % b;
}

}  // namespace

int ScaleMidi(const Key& key, int index)
{
    // In a major key with tonic 0, index -1 gives 60 - 12 + 11 = 59, the step just below the
    // tonic.
    return 60 + key.tonic + 12 * FloorDiv(index, 7) + key.steps[size_t(Mod(index, 7))];
}

int NearestScaleIndex(const Key& key, int midi)
{
    int best = 0, bestDistance = 1000;
    // Searches five octaves each way; on a tie, the strict < keeps the lower index.
    for (int i = -35; i <= 35; ++i) {
        const int d = std::abs(ScaleMidi(key, i) - midi);
        if (d < bestDistance) { best = i; bestDistance = d; }
    }
    return best;
}

int ChordRoot(const Key& key, const Chord& chord)
{
    // chord.degree must be 0..6 to index steps.
    return (key.tonic + key.steps[size_t(chord.degree)]) % 12;
}

std::vector<int> ChordPitchClasses(const Key& key, const Chord& chord)
{
    std::vector<int> out;
    const int root = ScaleMidi(key, chord.degree);
    out.push_back(root % 12);
    // The third is two scale steps above the root, or three steps, a fourth, for sus4.
    int third = ScaleMidi(key, chord.degree + (chord.sus4 ? 3 : 2));
    // Major raises a minor third by a semitone: with tonic 9 in minor, degree 4 has root 76 and
    // third 79, a gap of 3, so the third becomes 80.
    if (chord.major && !chord.sus4 && third - root == 3) third += 1;
    out.push_back(third % 12);
    out.push_back(ScaleMidi(key, chord.degree + 4) % 12);
    if (chord.seventh) out.push_back(ScaleMidi(key, chord.degree + 6) % 12);
    return out;
}

bool InChord(const Key& key, const Chord& chord, int midi)
{
    for (int pc : ChordPitchClasses(key, chord))
        if (Mod(midi, 12) == pc) return true;
    return false;
}

int NearestChordTone(const Key& key, const Chord& chord, int midi, bool preferUp)
{
    // Searches outward up to 11 semitones, checking the preferred direction first at each
    // distance, and returns midi unchanged if nothing matches.
    for (int d = 0; d < 12; ++d) {
        const int first = preferUp ? midi + d : midi - d;
        const int second = preferUp ? midi - d : midi + d;
        if (InChord(key, chord, first)) return first;
        if (InChord(key, chord, second)) return second;
    }
    return midi;
}

int StepFrom(const Key& key, const Chord& chord, int midi, int steps)
{
    // Snaps midi to the nearest scale note, then moves the given number of scale steps from there.
    int note = ScaleMidi(key, NearestScaleIndex(key, midi) + steps);
    // Over the major dominant the line follows the melodic minor: the
    // seventh degree is raised to the chord's own third, and a lowered sixth
    // goes up with it so no augmented second opens between them.
    if (chord.major && key.minor) {
        const int pc = Mod(note - key.tonic, 12);
        // With tonic 9 in minor, a note 10 semitones above the tonic (pitch class 7) is raised to
        // 8, the major chord's third on degree 4.
        if (pc == 10 || (pc == 8 && key.steps[5] == 8)) note += 1;
    }
    return note;
}
