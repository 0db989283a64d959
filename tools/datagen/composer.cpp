/*
 * Turns a PieceStyle into an XM module. Layout splits the piece into a four-bar intro and then
 * eight-bar sections named by style.form, each holding the chords of every bar. An Arranger plays
 * each section onto a Score: lead and its shadow, arpeggio, three pad voices, bass and drums, each
 * on a channel of its own. Score::ToModule writes those events into a row grid and cuts the grid
 * into deduplicated 64-row patterns. Instruments are made from the InstrumentBank on first use.
 * The melodic choices all come from the Arranger's Rng, seeded from style.seed.
 */
#include "composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "synth.h"

namespace {

// A bar has 16 rows, and a 64-row pattern holds four bars. The intro fills exactly one pattern.
constexpr int kRowsPerBar = 16;
constexpr int kPatternRows = 64;
constexpr int kSectionBars = 8;
constexpr int kIntroBars = 4;

// These positions are the XM channel numbers; kChannels is their count, 12.
enum Channel { kLead, kShadow, kArp, kPad0, kPad1, kPad2, kBass, kKick, kSnare, kHat, kPerc, kCrash, kChannels };

// How loud each part sits in the mix before a note's own velocity.
const double kLevel[kChannels] = {1.0, 0.55, 0.65, 0.68, 0.68, 0.68, 1.0, 0.8, 0.8, 0.5, 0.55, 0.45};
// XM panning runs from 0x00 on the left to 0xFF on the right, with 0x80 at the centre. The three
// pad voices sit left of, at, and right of the centre.
const int kPan[kChannels] = {0x80, 0xC0, 0x44, 0x48, 0x80, 0xB8, 0x80, 0x80, 0x70, 0xB0, 0x50, 0xA0};

struct Event {
    // row is absolute in the Score but relative to the section as RealizeMotif returns it.
    int row, midi, instrument;
    double velocity;
    int length;  // rows until key-off; 0 lets the note ring until the next one
};

class Score {
public:
    explicit Score(int rows) : rows_(rows), events_(kChannels) {}
    void Add(int channel, const Event& e)
    {
        // Events outside the piece are dropped, for example an echo due three rows after the last
        // row.
        if (e.row >= 0 && e.row < rows_) events_[size_t(channel)].push_back(e);
    }
    XmModule ToModule(const PieceStyle& style, std::vector<XmInstrument> instruments) const;

private:
    int rows_;
    std::vector<std::vector<Event>> events_;
};

XmModule Score::ToModule(const PieceStyle& style, std::vector<XmInstrument> instruments) const
{
    std::vector<XmCell> grid(size_t(rows_ * kChannels));
    for (int ch = 0; ch < kChannels; ++ch) {
        std::vector<Event> list = events_[size_t(ch)];
        // The list is copied and then stable-sorted, so events on the same row keep the order they
        // were added in. The later one overwrites the cell.
        std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.row < b.row; });
        for (size_t i = 0; i < list.size(); ++i) {
            const Event& e = list[i];
            XmCell& cell = grid[size_t(e.row * kChannels + ch)];
            // MIDI to XM note: 60 becomes 49. The result is clamped to XM's 1..96.
            cell.note = uint8_t(std::clamp(e.midi - 11, 1, 96));
            cell.instrument = uint8_t(e.instrument);
            const int volume = int(std::lround(64.0 * std::clamp(e.velocity * kLevel[ch], 0.0, 1.0)));
            // The volume column 0x10..0x50 sets volume 0..64. Velocity 0.5 on the shadow (level
            // 0.55) gives lround(17.6) = 18, stored as 0x22.
            cell.volume = uint8_t(0x10 + volume);
            cell.effect = 8;  // the sample's own panning is reset by every note, so set it per note
            cell.param = uint8_t(kPan[ch]);
            const int next = i + 1 < list.size() ? list[i + 1].row : rows_;
            // A key-off is written only if it falls before the channel's next note; otherwise the
            // next note cuts the sound. Because next is at most rows_, the write stays inside the
            // grid. A length of 0 never writes a key-off.
            if (e.length > 0 && e.row + e.length < next) grid[size_t((e.row + e.length) * kChannels + ch)].note = kXmKeyOff;
        }
    }
    XmModule m;
    m.name = style.title;
    m.channels = kChannels;
    m.speed = 6;
    m.bpm = style.bpm;
    m.instruments = std::move(instruments);
    // Cut into patterns of four bars; repeated sections reuse their patterns.
    for (int start = 0; start < rows_; start += kPatternRows) {
        XmPattern p;
        p.rows = std::min(kPatternRows, rows_ - start);
        p.cells.assign(grid.begin() + start * kChannels, grid.begin() + (start + p.rows) * kChannels);
        size_t index = 0;
        while (index < m.patterns.size() &&
               !(m.patterns[index].rows == p.rows && m.patterns[index].cells == p.cells))
            ++index;
        if (index == m.patterns.size()) m.patterns.push_back(p);
        m.orders.push_back(uint8_t(index));
    }
    // restart = 4*16/64 = 1, so the song loops to the first order after the intro.
    m.restart = kIntroBars * kRowsPerBar / kPatternRows;
    return m;
}

// What one section contributes, with the chords of every bar.
struct Section {
    char kind;  // I intro, A verse, B chorus, C bridge
    int instance;
    int firstBar;
    std::vector<std::vector<Chord>> bars;
};

const Chord& ChordAt(const Section& s, int row)
{
    // A bar of n chords is split into equal spans of rows. With two chords, rows 0 to 7 get the
    // first and 8 to 15 the second. With three chords, row 6 gives 6*3/16 = 1, the second chord.
    const std::vector<Chord>& bar = s.bars[size_t(row / kRowsPerBar)];
    const int part = (row % kRowsPerBar) * int(bar.size()) / kRowsPerBar;
    return bar[size_t(part)];
}

// ---- melody ---------------------------------------------------------------

Motif RhythmToMotif(const std::string& rhythm, Rng& rng, bool hook, int finalLength)
{
    std::vector<int> onsets;
    // Only the first 16 characters of rhythm are read.
    for (int i = 0; i < kRowsPerBar; ++i)
        if (rhythm[size_t(i)] == 'x') onsets.push_back(i);
    Motif m;
    int step = 0;
    for (size_t i = 0; i < onsets.size(); ++i) {
        const int next = i + 1 < onsets.size() ? onsets[i + 1] : kRowsPerBar;
        int length = next - onsets[i];
        // Each note lasts until the next onset, and the last one lasts until the bar's end, capped
        // at finalLength. For example, "x...x...x......." gives lengths 4, 4 and min(8, 4) = 4.
        if (i + 1 == onsets.size()) length = std::min(length, finalLength);
        if (i > 0) {
            static const int deltas[] = {1, -1, 1, -1, 2, -2, 0, 1, -1, 3, -3, 2};
            int d = deltas[rng.Below(12)];
            if (hook && i == 1) d = 3 + rng.Below(2);
            // Steps are scale steps from the first note. A hook's second note leaps up 3 or 4. A
            // move that would leave -4..5 is mirrored back inside that range.
            if (step + d > 5 || step + d < -4) d = -d;
            step += d;
        }
        m.push_back({onsets[i], length, step});
    }
    return m;
}

Motif MakeMotif(Rng& rng, double density, bool hook, bool fast)
{
    static const std::vector<std::string> sparse = {"x...x...x.......", "x.......x...x...", "x.....x.....x...",
                                                    "x...x.....x....."};
    static const std::vector<std::string> medium = {"x.x.x...x.x.x...", "x..x..x.x...x...", "x...x.x.x...x...",
                                                    "x.x...x.x.x.....", "x..x..x...x.x..."};
    static const std::vector<std::string> dense = {"x.xxx.x.x.xxx...", "x.x.x.x.x.x.x...", "x.xxx.x.xx.x.x..",
                                                   "xx.x.xx.x.x.x..."};
    const double pick = density + rng.Range(-0.2, 0.2);
    // Runs of sixteenths turn into a blur in the fast stages, above all at
    // the quicker tempo of a board in danger; those melodies keep to eighths.
    const std::vector<std::string>& pool = pick < 0.35 ? sparse : pick < 0.7 || fast ? medium : dense;
    return RhythmToMotif(pool[size_t(rng.Below(int(pool.size())))], rng, hook, 4);
}

Motif MakeCadence(Rng& rng)
{
    static const std::vector<std::string> pool = {"x...x...x.......", "x.x.x...x.......", "x...x.x.x.......",
                                                  "x..x..x.x......."};
    // Every cadence rhythm leaves the second half bar to its last note, capped at 7 rows so it
    // ends before the bar line.
    return RhythmToMotif(pool[size_t(rng.Below(int(pool.size())))], rng, false, 7);
}

struct MotifSet {
    Motif call, answer, halfCadence, fullCadence;
};

// A note moved onto a chord tone moves the way the motif was heading, so
// the line keeps its rise and fall.
int RealizeNote(const PieceStyle& style, const Section& s, int row, int anchor, const MotifNote& n,
                int previousStep, bool strong)
{
    const Chord& chord = ChordAt(s, row);
    int p = StepFrom(style.key, chord, anchor, n.step);
    // Steps are counted from the anchor over the chord under this row. A strong note snaps to a
    // chord tone, and whether the motif rose or held picks the search direction.
    if (strong) p = NearestChordTone(style.key, chord, p, n.step >= previousStep);
    return p;
}

// Plays a motif over one bar, anchored on the chord tone nearest `target`
// that keeps the whole motif within the lead's range. Notes on beats and
// long notes are chord tones; the short ones between them move by step.
std::vector<Event> RealizeMotif(const PieceStyle& style, const Section& s, int bar, const Motif& motif,
                                int target, int previousNote, int instrument, bool tonicEnding)
{
    const int barRow = bar * kRowsPerBar;
    const Chord& first = ChordAt(s, barRow + motif.front().onset);
    // Tries every tone of the first chord from leadLow-5 to leadHigh+5 as the anchor. Cost is
    // distance from target, plus 8 per semitone outside the range for every note, plus 3 for each
    // strong note the chord moved. On a tie the lowest anchor wins.
    int bestAnchor = NearestChordTone(style.key, first, target), bestCost = 1 << 20;
    for (int a = style.leadLow - 5; a <= style.leadHigh + 5; ++a) {
        if (!InChord(style.key, first, a)) continue;
        int cost = std::abs(a - target);
        int previousStep = 0;
        for (const MotifNote& n : motif) {
            const bool strong = n.onset % 4 == 0 || n.length >= 4;
            const int p = RealizeNote(style, s, barRow + n.onset, a, n, previousStep, strong);
            previousStep = n.step;
            if (p > style.leadHigh) cost += 8 * (p - style.leadHigh);
            if (p < style.leadLow) cost += 8 * (style.leadLow - p);
            // Prefer the anchor on which the motif keeps its own shape.
            if (strong && p != StepFrom(style.key, ChordAt(s, barRow + n.onset), a, n.step)) cost += 3;
        }
        if (cost < bestCost) { bestCost = cost; bestAnchor = a; }
    }
    std::vector<Event> out;
    // previousNote carries the last lead note across bars, so leaps are checked over bar lines. A
    // value of 0 means there is no earlier note.
    int previous = previousNote;
    for (size_t i = 0; i < motif.size(); ++i) {
        const MotifNote& n = motif[i];
        const int row = barRow + n.onset;
        const bool strong = n.onset % 4 == 0 || n.length >= 4;
        const int previousStep = i > 0 ? motif[i - 1].step : 0;
        int p = RealizeNote(style, s, row, bestAnchor, n, previousStep, strong);
        if (strong && i > 0 && p == previous && n.step != previousStep) {
            // A step of the motif that the chord flattened into a repeated
            // note moves on to the next chord tone the motif's way instead.
            const int other = NearestChordTone(style.key, ChordAt(s, row), p + (n.step > previousStep ? 1 : -1),
                                               n.step > previousStep);
            // The replacement is accepted only within 4 semitones.
            if (std::abs(other - p) <= 4) p = other;
        }
        if (tonicEnding && i + 1 == motif.size()) {
            // A closing phrase comes home to the tonic.
            int best = p;
            for (int d = 0; d < 12; ++d) {
                // Tries each distance d upward first, then downward. With tonic pitch class 0 and
                // p = 62, d = 0 and d = 1 fail, and d = 2 downward gives 60.
                if ((p + d) % 12 == style.key.tonic && p + d <= style.leadHigh) { best = p + d; break; }
                if ((p - d) % 12 == style.key.tonic && p - d >= style.leadLow) { best = p - d; break; }
            }
            p = best;
        }
        while (p > style.leadHigh) p -= 12;
        while (p < style.leadLow) p += 12;
        // Sevenths and leaps past the octave are hard to sing; the same
        // note an octave nearer keeps the harmony.
        if (previous > 0 && std::abs(p - previous) >= 10) {
            const int nearer = p + (p > previous ? -12 : 12);
            if (nearer >= style.leadLow - 3 && nearer <= style.leadHigh + 3) p = nearer;
        }
        const double accent = n.onset == 0 ? 1.0 : n.onset % 4 == 0 ? 0.92 : 0.85;
        // Short notes run legato into the next; longer ones leave a breath.
        const int length = n.length >= 4 ? n.length - 1 : n.length;
        out.push_back({row, p, instrument, accent, length});
        previous = p;
    }
    return out;
}

MotifSet SectionMotifs(const PieceStyle& style, char kind, Rng& rng)
{
    const size_t base = kind == 'B' ? 2 : 0;
    MotifSet m;
    // Verses take style.motifs 0 and 1, and choruses take 2 and 3. Bridges, and any kind whose
    // pair is missing, draw new motifs. Cadences are always drawn.
    if (style.motifs.size() >= base + 2 && kind != 'C') {
        m.call = style.motifs[base];
        m.answer = style.motifs[base + 1];
    } else {
        // The chorus thins by 0.1 and the bridge by 0.25. At 136 bpm or more, only medium rhythms
        // are used.
        const double density = style.density + (kind == 'B' ? -0.1 : kind == 'C' ? -0.25 : 0);
        const bool fast = style.bpm >= 136;
        m.call = MakeMotif(rng, density, kind == 'B', fast);
        m.answer = MakeMotif(rng, density, false, fast);
    }
    m.halfCadence = MakeCadence(rng);
    m.fullCadence = MakeCadence(rng);
    return m;
}

// ---- the arrangement ------------------------------------------------------

struct Instruments {
    int lead, counter, pad, bass, kick, snare, hatClosed, hatOpen, crash, perc, tom;
};

class Arranger {
public:
    Arranger(const PieceStyle& style, const Instruments& ins, Score& score)
        : style_(style), ins_(ins), score_(score), rng_(style.seed)
    {
        // Draws the motifs of A, B and C in that order when the Arranger is built, so the sequence
        // of draws does not depend on the form.
        for (char kind : std::string("ABC")) motifs_[kind] = SectionMotifs(style, kind, rng_);
    }

    void Play(const Section& s)
    {
        Melody(s);
        Arpeggio(s);
        Pad(s);
        Bass(s);
        Drums(s);
    }

private:
    // The chorus is loudest at 1.0. The intro sits at 0.85, and the bridge and any other kind at
    // 0.9.
    double Intensity(const Section& s) const
    {
        switch (s.kind) {
        case 'I': return 0.85;
        case 'A': return 0.92;
        case 'B': return 1.0;
        default: return 0.9;
        }
    }

    void Melody(const Section& s)
    {
        // Without introHook the intro has no melody. With it, the intro borrows the chorus motifs.
        if (s.kind == 'I' && !style_.introHook) return;
        // An intro with the hook previews the chorus, softly.
        const MotifSet& m = motifs_.at(s.kind == 'I' ? 'B' : s.kind);
        // plan[bar] is read for every bar of the section, and targets has eight slots. A section
        // must therefore have no more bars than its plan fills: four for the intro, eight
        // otherwise.
        const Motif* plan[kSectionBars];
        if (s.kind == 'I') {
            const Motif* p[] = {&m.call, &m.answer, &m.call, &m.halfCadence};
            std::copy(p, p + kIntroBars, plan);
        } else if (s.kind == 'C') {
            const Motif* p[] = {&m.call, &m.answer, &m.call, &m.halfCadence,
                                &m.call, &m.answer, &m.answer, &m.halfCadence};
            std::copy(p, p + kSectionBars, plan);
        } else {
            const Motif* p[] = {&m.call, &m.call, &m.answer, &m.halfCadence,
                                &m.call, &m.call, &m.answer, &m.fullCadence};
            std::copy(p, p + kSectionBars, plan);
        }
        const double level = Intensity(s) * (s.kind == 'I' ? 0.8 : 1.0);
        // The target starts at the middle of the lead's range, 3 higher in the chorus and 2 lower
        // in the bridge.
        int target = (style_.leadLow + style_.leadHigh) / 2 + (s.kind == 'B' ? 3 : s.kind == 'C' ? -2 : 0);
        const int bars = int(s.bars.size());
        int targets[kSectionBars];
        for (int bar = 0; bar < bars; ++bar) {
            // The second phrase starts where the first did, so over the same
            // chords it is heard again note for note.
            if (bar == kSectionBars / 2) target = targets[0];
            targets[bar] = target;
            const bool last = bar == bars - 1;
            const bool home = last && ChordRoot(style_.key, s.bars[size_t(bar)].back()) == style_.key.tonic;
            std::vector<Event> notes =
                RealizeMotif(style_, s, bar, *plan[bar], target, lastLead_, ins_.lead, home);
            for (Event e : notes) {
                const int row = s.firstBar * kRowsPerBar + e.row;
                e.velocity *= level;
                score_.Add(kLead, {row, e.midi, e.instrument, e.velocity, e.length});
                Shadow(s, e, row);
            }
            // The next bar aims at the note this bar ended on. This needs the motif to have at
            // least one note.
            target = notes.back().midi;
            lastLead_ = target;
        }
    }

    // The second lead channel: a third below in choruses that want one,
    // otherwise an echo a dotted eighth later.
    void Shadow(const Section& s, const Event& e, int row)
    {
        if (style_.harmony && s.kind == 'B') {
            const Chord& chord = ChordAt(s, e.row);
            int h = StepFrom(style_.key, chord, e.midi, -2);
            // The harmony note sits two scale steps below. A strong or long note instead searches
            // down from a minor third below for a chord tone, going no lower than nine semitones
            // under the lead. It is played at 1.1 times the velocity.
            if (e.row % 4 == 0 || e.length >= 3) {
                h = e.midi - 3;
                while (!InChord(style_.key, chord, h) && h > e.midi - 10) --h;
            }
            score_.Add(kShadow, {row, h, e.instrument, e.velocity * 1.1, e.length});
        } else if (style_.echo) {
            score_.Add(kShadow, {row + 3, e.midi, e.instrument, e.velocity, e.length});
        }
    }

    bool ArpPlays(const Section& s) const
    {
        if (style_.arpRows == 0) return false;
        // The arpeggio plays in every section except the first verse, and never when arpRows is 0.
        return s.kind == 'I' || s.kind == 'B' || s.kind == 'C' || s.instance > 0;
    }

    void Arpeggio(const Section& s)
    {
        if (!ArpPlays(s)) return;
        const int rows = int(s.bars.size()) * kRowsPerBar;
        static const int shape[] = {0, 1, 2, 3, 2, 1};
        for (int r = 0; r < rows; r += style_.arpRows) {
            const Chord& chord = ChordAt(s, r);
            std::vector<int> tones;
            // Takes up to four chord tones from MIDI 69 to 86. The shape walks 0,1,2,3,2,1. With
            // only three tones, index 3 wraps to the lowest.
            for (int p = 69; p <= 86 && tones.size() < 4; ++p)
                if (InChord(style_.key, chord, p)) tones.push_back(p);
            const int index = (r / style_.arpRows) % 6;
            const int p = tones[size_t(shape[index]) % tones.size()];
            const double accent = r % 4 == 0 ? 1.0 : 0.75;
            score_.Add(kArp, {s.firstBar * kRowsPerBar + r, p, ins_.counter, accent * Intensity(s), 0});
        }
    }

    // Close-position chords, each voiced as near as possible to the last.
    std::array<int, 3> Voicing(const Chord& chord)
    {
        std::vector<int> pcs = ChordPitchClasses(style_.key, chord);
        if (pcs.size() == 4) pcs.erase(pcs.begin());  // with a seventh, leave the root to the bass
        std::array<int, 3> best{};
        int bestCost = 1 << 20;
        // The bottom note is any pitch from 52 to 63 that matches one of the chord's pitch
        // classes, with the other two stacked above it. Cost is the total movement from the last
        // voicing, or from 62 before the first. lastPad_ carries over between sections.
        for (int bottom = 52; bottom < 64; ++bottom) {
            for (size_t first = 0; first < 3; ++first) {
                if (bottom % 12 != pcs[first]) continue;
                std::array<int, 3> v{};
                int p = bottom;
                for (size_t k = 0; k < 3; ++k) {
                    const int pc = pcs[(first + k) % 3];
                    while (p % 12 != pc) ++p;
                    v[k] = p;
                }
                int cost = 0;
                for (size_t k = 0; k < 3; ++k)
                    cost += havePad_ ? std::abs(v[k] - lastPad_[k]) : std::abs(v[k] - 62);
                if (cost < bestCost) { bestCost = cost; best = v; }
            }
        }
        havePad_ = true;
        lastPad_ = best;
        return best;
    }

    void Pad(const Section& s)
    {
        const int rows = int(s.bars.size()) * kRowsPerBar;
        const char* pattern = style_.padStyle == PadStyle::Stabs   ? "..x...x...x...x."
                              : style_.padStyle == PadStyle::Pulse ? "x.x.x.x.x.x.x.x."
                                                                   : "x...............";
        // Hold rings until the next chord, Stabs last 2 rows, and Pulse 1 row.
        const int length = style_.padStyle == PadStyle::Hold ? 0 : style_.padStyle == PadStyle::Stabs ? 2 : 1;
        const Chord* previous = nullptr;
        std::array<int, 3> voicing{};
        for (int r = 0; r < rows; ++r) {
            const Chord& chord = ChordAt(s, r);
            // The change test compares addresses in s.bars, so the same chord in the next bar also
            // counts as a change. It is then revoiced and, in Hold style, struck again.
            const bool change = r == 0 || &chord != previous;
            if (change) voicing = Voicing(chord);
            previous = &chord;
            const bool hit = pattern[r % kRowsPerBar] == 'x' || (style_.padStyle == PadStyle::Hold && change);
            if (!hit) continue;
            const double accent = style_.padStyle == PadStyle::Hold ? 1.0 : (r % 4 == 0 ? 1.0 : 0.88);
            for (int k = 0; k < 3; ++k)
                score_.Add(kPad0 + k, {s.firstBar * kRowsPerBar + r, voicing[size_t(k)], ins_.pad,
                                       accent * Intensity(s), length});
        }
    }

    void Bass(const Section& s)
    {
        // Bass letters: '-' extends the previous note and '.' is a rest. F is the fifth, O the
        // octave, and T the major third if it is in the chord, otherwise the minor third. A is an
        // approach note, and any other letter plays the root.
        const std::string& line = s.kind == 'B' ? style_.bassChorus : style_.bassVerse;
        const int bars = int(s.bars.size());
        for (int bar = 0; bar < bars; ++bar) {
            if (s.kind == 'I' && bar < 2) continue;  // the bass enters halfway through the intro
            for (int i = 0; i < kRowsPerBar; ++i) {
                const char c = line[size_t(i)];
                if (c == '-' || c == '.') continue;
                const int r = bar * kRowsPerBar + i;
                const Chord& chord = ChordAt(s, r);
                int root = ChordRoot(style_.key, chord) + 36;
                // If ChordRoot gives pitch class 10, 46 folds down to 34, which keeps the root
                // between 34 and 45.
                if (root > 45) root -= 12;
                int p = root;
                if (c == 'F') p = root + 7;
                if (c == 'O') p = root + 12;
                if (c == 'T') p = root + (InChord(style_.key, chord, root + 4) ? 4 : 3);
                if (c == 'A') {
                    // Lead into the next bar's root from a scale step below it.
                    const int nextRow = std::min(r + kRowsPerBar - i, bars * kRowsPerBar - 1);
                    int target = ChordRoot(style_.key, ChordAt(s, nextRow)) + 36;
                    if (target > 45) target -= 12;
                    p = StepFrom(style_.key, chord, target, -1);
                    // If the step below lands more than a fifth from the root, the approach comes
                    // from the step above instead.
                    if (std::abs(p - root) > 7) p = StepFrom(style_.key, chord, target, 1);
                }
                int length = 1;
                while (i + length < kRowsPerBar && line[size_t(i + length)] == '-') ++length;
                const double accent = i % 4 == 0 ? 1.0 : 0.85;
                score_.Add(kBass, {s.firstBar * kRowsPerBar + r, p, ins_.bass, accent * Intensity(s), length});
            }
        }
    }

    void Hits(int channel, const std::string& line, int barRow, int instrument, int midi, double level,
              int fromRow = 0, int toRow = kRowsPerBar)
    {
        for (int i = fromRow; i < toRow; ++i) {
            const char c = line[size_t(i)];
            if (c == '.') continue;
            // X is full strength, g is a ghost note at 0.45, and any other mark is 0.8. An 'o'
            // always uses the open hat, whatever channel it is on.
            const double v = c == 'X' ? 1.0 : c == 'g' ? 0.45 : 0.8;
            const int ins = c == 'o' ? ins_.hatOpen : instrument;
            score_.Add(channel, {barRow + i, midi, ins, v * level, 0});
        }
    }

    void Drums(const Section& s)
    {
        const Groove& g = s.kind == 'B' ? style_.chorusGroove : style_.verseGroove;
        const int bars = int(s.bars.size());
        const double level = Intensity(s);
        for (int bar = 0; bar < bars; ++bar) {
            const int barRow = (s.firstBar + bar) * kRowsPerBar;
            const bool fill = bar == bars - 1;
            if (s.kind == 'I') {
                // In the intro, hats enter at bar 2, along with a single two-beat kick bar.
                if (bar >= 2) Hits(kHat, g.hat, barRow, ins_.hatClosed, 60, 0.7 * level);
                if (bar == 2) Hits(kKick, "x.......x.......", barRow, ins_.kick, 60, level);
            } else {
                // In a section's last bar, kick and snare stop at its first half to leave room for
                // the fill.
                Hits(kKick, g.kick, barRow, ins_.kick, 60, level, 0, fill ? 8 : kRowsPerBar);
                Hits(kSnare, g.snare, barRow, ins_.snare, 60, level, 0, fill ? 8 : kRowsPerBar);
                Hits(kHat, g.hat, barRow, ins_.hatClosed, 60, level);
                Hits(kPerc, g.perc, barRow, ins_.perc, 60, level);
            }
            // A crash falls on the downbeat of every section after the intro.
            if (bar == 0 && s.kind != 'I') score_.Add(kCrash, {barRow, 60, ins_.crash, level, 0});
            if (fill) Fill(barRow, level, s.instance + s.firstBar);
        }
    }

    // The last half bar of every section rolls into the next one.
    void Fill(int barRow, double level, int variant)
    {
        // Fill is added after the bar's hits, so under the stable sort its toms replace the perc
        // hits on rows 8, 10, 12 and 14. The snare roll rises from 0.55 to 0.95.
        score_.Add(kKick, {barRow + 8, 60, ins_.kick, level, 0});
        if (variant % 2 == 0) {
            const int rows[] = {8, 10, 12, 13, 14, 15};
            for (size_t k = 0; k < 6; ++k)
                score_.Add(kSnare, {barRow + rows[k], 60, ins_.snare, level * (0.55 + 0.08 * double(k)), 0});
        } else {
            // The toms fall in pitch, from 67 down to 57, across the half bar.
            const int toms[] = {67, 64, 60, 57};
            for (int k = 0; k < 4; ++k) {
                score_.Add(kPerc, {barRow + 8 + 2 * k, toms[k], ins_.tom, level * 0.9, 0});
                score_.Add(kSnare, {barRow + 9 + 2 * k, 60, ins_.snare, level * 0.45, 0});
            }
        }
    }

    const PieceStyle& style_;
    const Instruments& ins_;
    Score& score_;
    Rng rng_;
    std::map<char, MotifSet> motifs_;
    // 0 means no lead note has been played yet.
    int lastLead_ = 0;
    bool havePad_ = false;
    std::array<int, 3> lastPad_{};
};

std::vector<Section> Layout(const PieceStyle& style)
{
    std::vector<Section> out;
    // The intro starts at bar 0, and each section after it starts 8 bars later: 4, 12, 20 and so
    // on. instance counts the earlier sections of the same kind.
    out.push_back({'I', 0, 0, ParseProgression(style.intro)});
    int bar = kIntroBars;
    std::map<char, int> count;
    for (size_t i = 0; i < style.form.size(); ++i) {
        const char kind = style.form[i];
        const std::string& text = kind == 'A' ? style.verse : kind == 'B' ? style.chorus : style.bridge;
        Section s{kind, count[kind]++, bar, ParseProgression(text)};
        if (i + 1 == style.form.size()) {
            // The loop ends on the dominant so that it leads back into its start.
            Chord v;
            v.degree = 4;
            v.major = style.key.minor;
            // The last bar of the last section becomes one chord of degree 4, whatever the
            // progression held.
            s.bars.back() = {v};
        }
        bar += kSectionBars;
        out.push_back(s);
    }
    return out;
}

}  // namespace

double LoopSeconds(const PieceStyle& style)
{
    // Four beats to a bar; the intro is left out because the loop restarts after it. For example,
    // four sections at 120 bpm give 4*8*4*60/120 = 64 s.
    return double(style.form.size()) * kSectionBars * 4 * 60.0 / style.bpm;
}

XmModule ComposePiece(const PieceStyle& style, InstrumentBank& bank)
{
    std::vector<XmInstrument> list;
    std::map<Voice, int> index;
    auto use = [&](Voice v) {
        auto it = index.find(v);
        if (it != index.end()) return it->second;
        list.push_back(bank.Make(v, style.bpm));
        // Each Voice is made once. Numbers start at 1 because instrument 0 in an XM cell means no
        // instrument.
        return index[v] = int(list.size());
    };
    // A braced initializer runs the use calls left to right, so instrument numbers follow this
    // order.
    const Instruments ins = {use(style.lead), use(style.counter), use(style.pad), use(style.bass),
                             use(Voice::Kick), use(style.snare), use(Voice::HatClosed), use(Voice::HatOpen),
                             use(Voice::Crash), use(style.perc), use(Voice::Tom)};
    const std::vector<Section> sections = Layout(style);
    // The form "AABA" gives (4 + 32) * 16 = 576 rows, which make 9 patterns.
    const int rows = (kIntroBars + int(style.form.size()) * kSectionBars) * kRowsPerBar;
    Score score(rows);
    Arranger arranger(style, ins, score);
    for (const Section& s : sections) arranger.Play(s);
    return score.ToModule(style, std::move(list));
}
