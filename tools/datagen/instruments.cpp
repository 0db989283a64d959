/*
 * Builds the tracker instruments for each Voice from code. Tuned voices come from a ToneDesign:
 * SynthesizeTone adds the sine partials (and, for some, detuned copies and a burst of filtered
 * noise at the attack) into a sample that has a seamless loop, and ApplyShape turns the design's
 * Shape into a volume envelope measured in ticks at the given tempo. Drums are one-shot
 * filtered-noise and sine samples with no loop. InstrumentBank::Make synthesizes each voice's
 * waveform once, keeps it in a map, and builds the bpm-dependent envelope and vibrato again on
 * every call.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "synth.h"

namespace {

// Frequency of middle C in Hz. A tone's sample rate is period * kC4, so at C-4 one cycle of the
// fundamental spans exactly `period` samples.
constexpr double kC4 = 261.6255653005986;

struct Partial {
    double ratio;
    double steady;
    double attack;  // amplitude at the onset; the sample blends to `steady`
};

// How a tuned voice is shaped by the tracker: sustained voices hold while
// the note is held and release on key-off; struck voices just decay.
struct Shape {
    double attackMs, decayMs, sustain, releaseMs;
    bool struck;
    double vibratoDepth = 0, vibratoHz = 5.5, vibratoDelayMs = 0;
};

struct ToneDesign {
    std::vector<Partial> partials;
    double topMidi;            // highest note the voice plays; partials above ~15 kHz are left out
    int voices = 1;            // 3 = a slightly detuned chorus
    double attackSeconds = 0;  // length of the timbre blend at C-4
    double chiff = 0;          // breathy noise during the attack
    int period = 128;          // samples per cycle of the fundamental
    int loopCycles = 200;
    Shape shape;
};

// Partial k has base amplitude 1/k^rolloff, shaped by a low-pass curve with its corner at
// brightCorner; attackBoost brightens only the attack. For example, k=8 with rolloff 1, corner 4
// and boost 3 gives base 0.125 and low 0.2, so steady is 0.025 and attack is 0.125*min(1, 0.6) =
// 0.075.
std::vector<Partial> Harmonics(int count, double rolloff, double brightCorner, double attackBoost)
{
    std::vector<Partial> out;
    for (int k = 1; k <= count; ++k) {
        const double base = 1.0 / std::pow(k, rolloff);
        const double low = 1.0 / (1.0 + std::pow(k / brightCorner, 2.0));
        out.push_back({double(k), base * low, base * std::min(1.0, low * attackBoost)});
    }
    return out;
}

// Only odd harmonics, each with the same level at the attack and when steady.
std::vector<Partial> OddHarmonics(int count, double brightCorner)
{
    std::vector<Partial> out;
    for (int k = 1; k <= count; k += 2) {
        const double a = 1.0 / k / (1.0 + std::pow(k / brightCorner, 2.0));
        out.push_back({double(k), a, a});
    }
    return out;
}

// Drums and any other voice not listed get a value-initialized design.
ToneDesign Design(Voice voice)
{
    switch (voice) {
    case Voice::Marimba:
        return {{{1, 1.0, 1.0}, {3.9, 0.0, 0.45}, {9.2, 0.0, 0.15}, {2, 0.05, 0.05}}, 96, 1, 0.06, 0,
                128, 200, {1, 350, 0, 100, true}};
    case Voice::Bell:
        return {{{1, 1.0, 1.0}, {2.76, 0.2, 0.5}, {5.4, 0.05, 0.25}, {8.93, 0.0, 0.12}}, 96, 1, 0.15, 0,
                128, 200, {1, 700, 0, 200, true}};
    case Voice::Pluck:
        return {Harmonics(16, 1.2, 4, 3), 88, 1, 0.12, 0, 128, 200, {1, 500, 0.15, 150, false}};
    case Voice::ArpPluck:
        return {OddHarmonics(15, 4), 100, 1, 0.05, 0, 128, 200, {1, 180, 0, 80, true}};
    case Voice::SquareLead:
        return {OddHarmonics(21, 7), 91, 3, 0, 0, 128, 200, {4, 250, 0.7, 120, false, 3, 5.5, 250}};
    case Voice::SawLead:
        return {Harmonics(24, 1.0, 7, 1.6), 91, 3, 0.05, 0, 128, 200, {4, 250, 0.75, 120, false, 3, 5.5, 250}};
    case Voice::Flute:
        return {{{1, 1.0, 1.0}, {2, 0.22, 0.3}, {3, 0.1, 0.15}, {4, 0.03, 0.05}}, 96, 1, 0.08, 0.25,
                128, 200, {35, 200, 0.85, 150, false, 4, 5.0, 300}};
    case Voice::Brass:
        return {Harmonics(20, 1.0, 6, 0.5), 84, 3, 0.08, 0, 128, 200, {25, 300, 0.8, 130, false, 2, 5.0, 350}};
    case Voice::Strings:
        return {Harmonics(20, 1.0, 5, 1.0), 84, 3, 0, 0, 128, 200, {220, 400, 0.85, 450, false}};
    case Voice::Organ:
        return {{{1, 1.0, 1.0}, {2, 0.6, 0.6}, {3, 0.45, 0.45}, {4, 0.3, 0.3}, {6, 0.18, 0.3}, {8, 0.12, 0.25}},
                84, 1, 0.02, 0.05, 128, 200, {6, 100, 0.9, 70, false}};
    case Voice::Choir:
        return {{{1, 1.0, 1.0}, {2, 0.5, 0.5}, {3, 0.3, 0.3}, {4, 0.12, 0.12}, {5, 0.06, 0.06}}, 84, 3, 0, 0,
                128, 200, {350, 500, 0.9, 500, false}};
    case Voice::SynthBass:
        return {Harmonics(24, 1.0, 4, 2.5), 55, 1, 0.08, 0, 256, 100, {2, 280, 0.55, 60, false}};
    case Voice::RoundBass:
        return {{{1, 1.0, 1.0}, {2, 0.45, 0.6}, {3, 0.15, 0.35}, {4, 0.04, 0.2}, {5, 0.0, 0.1}}, 55, 1, 0.05, 0,
                256, 100, {2, 350, 0.5, 60, false}};
    default:
        return {};
    }
}

// Detuned voices line up only now and then, so a peak-normalized chorus
// would be quiet most of the time. Level the loop by its power instead and
// round off the rare peaks that stick out.
void Loudest(Buffer& b, int loopStart)
{
    // The RMS is taken over the loop alone, so the attack does not affect the level.
    double sum = 0;
    for (size_t i = size_t(loopStart); i < b.size(); ++i) sum += double(b[i]) * b[i];
    const double rms = std::sqrt(sum / double(b.size() - size_t(loopStart)));
    const double peakGain = 0.95 / Peak(b);
    // Aims for an RMS of -8 dB but keeps the gain between the gain that brings the peak to 0.95
    // and 1.5 times that gain, so peaks before shaping reach 0.95 to 1.425.
    const double gain = std::clamp(DbToGain(-8.0) / rms, peakGain, 1.5 * peakGain);
    constexpr double knee = 0.6, room = 0.35;
    for (float& v : b) {
        const double x = std::fabs(v * gain);
        // Above 0.6 the tanh curve approaches 0.95 without reaching it. For example, an input of
        // 1.425 becomes 0.6 + 0.35*tanh(2.357), about 0.944.
        const double y = x <= knee ? x : knee + room * std::tanh((x - knee) / room);
        v = float(v < 0 ? -y : y);
    }
}

// Blends each partial from its attack amplitude to its steady one, then
// loops a whole number of cycles of every partial and every chorus voice,
// so the loop joins without a seam.
std::vector<int16_t> SynthesizeTone(const ToneDesign& d, uint32_t& loopStart, uint32_t& loopLength)
{
    const double rate = d.period * kC4;
    // The attack length is rounded up to whole cycles, so the loop starts on a cycle boundary. For
    // example, period 128 and 0.06 s give 0.06*33488/128 = 15.7, rounded up to 16 cycles, which is
    // 2048 samples.
    const int attackSamples = int(std::ceil(d.attackSeconds * rate / d.period)) * d.period;
    const int loop = d.period * d.loopCycles;
    // Since ratio*kC4 > limit is the same as ratio*MidiToHz(topMidi) > 15000, a partial is kept
    // only if it stays at or below 15 kHz on the voice's highest note.
    const double limit = 15000.0 / MidiToHz(d.topMidi) * kC4;  // highest ratio, relative to C-4
    Buffer b(size_t(attackSamples + loop), 0.0f);
    // The seed depends only on the design, so every run writes the same sample.
    Rng rng(uint64_t(d.partials.size() * 131 + size_t(d.period)));
    // Chorus voices complete 200, 199 and 201 cycles in the same loop, which detunes them by about
    // ±0.5% while each still closes its loop. Only the first `voices` entries are used.
    const int detune[3] = {0, -1, 1};
    for (int v = 0; v < d.voices; ++v) {
        const int cycles = d.loopCycles + detune[v];
        for (const Partial& p : d.partials) {
            if (p.ratio * kC4 > limit) continue;
            // Whole cycles per loop: the partial's frequency is rounded to fit.
            const double perLoop = std::max(1.0, std::round(p.ratio * cycles));
            // A random start phase keeps the partials and voices from lining up in one spike at
            // sample 0.
            const double phase0 = rng.Unit();
            for (size_t i = 0; i < b.size(); ++i) {
                double amp = p.steady;
                if (int(i) < attackSamples) {
                    const double x = 1.0 - double(i) / attackSamples;
                    // Cubic blend: the amplitude equals `attack` at sample 0 and settles to
                    // `steady` well before the loop starts.
                    amp += (p.attack - p.steady) * x * x * x;
                }
                // This skips the work for partials that are heard only in the attack (steady 0)
                // once they have faded.
                if (amp == 0) continue;
                b[i] += float(amp * std::sin(2 * kPi * (phase0 + perLoop * double(i) / loop)));
            }
        }
    }
    if (d.chiff > 0 && attackSamples > 0) {
        Rng noise(7);
        SvFilter f;
        f.Set(3000, 0.7, int(rate));
        for (int i = 0; i < attackSamples; ++i) {
            const double x = 1.0 - double(i) / attackSamples;
            f.Process(float(noise.Signed()));
            // The noise burst is scaled by the voice count so it stays in proportion to the summed
            // chorus. Its envelope falls quadratically to zero at the loop start, which keeps the
            // loop free of noise.
            b[size_t(i)] += float(d.chiff * d.voices * x * x * f.band * 3);
        }
    }
    Loudest(b, attackSamples);
    loopStart = uint32_t(attackSamples);
    loopLength = uint32_t(loop);
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lround(b[i] * 32767.0));
    return out;
}

uint16_t MsToTicks(double ms, int bpm)
{
    // A tracker tick lasts 2.5/bpm seconds. At 125 bpm a tick is 20 ms, so 350 ms becomes 17.5 and
    // rounds to 18 ticks.
    return uint16_t(std::max(0L, std::lround(ms / (2500.0 / bpm))));
}

void ApplyShape(XmInstrument& ins, const Shape& s, int bpm)
{
    const uint16_t a = MsToTicks(s.attackMs, bpm);
    // A zero-tick attack starts the envelope at full level. Otherwise it rises from 0 to 64 at
    // tick `a`.
    ins.envelope.push_back({0, uint8_t(a == 0 ? 64 : 0)});
    if (a > 0) ins.envelope.push_back({a, 64});
    if (s.struck) {
        // An exponential decay drawn with a few straight segments.
        for (int i = 1; i <= 6; ++i) {
            const double ms = s.attackMs + s.decayMs * i * 0.75;
            // Levels are 64·e^(-0.75i): 30, 14, 7, 3, 2, then exactly 0 at the sixth point,
            // reached at attack + 4.5·decay.
            const double level = i == 6 ? 0 : 64 * std::exp(-0.75 * i);
            // Each point is forced at least one tick past the previous one, because rounding at
            // high tempos can merge ticks and the envelope needs strictly increasing ticks.
            ins.envelope.push_back({uint16_t(std::max<int>(MsToTicks(ms, bpm), ins.envelope.back().tick + 1)),
                                    uint8_t(std::lround(level))});
        }
    } else {
        const uint16_t d = uint16_t(std::max<int>(a + MsToTicks(s.decayMs, bpm), ins.envelope.back().tick + 1));
        ins.envelope.push_back({d, uint8_t(std::lround(64 * s.sustain))});
        // The envelope holds at the sustain level until key-off and then falls to zero over the
        // release segment.
        ins.sustainPoint = int(ins.envelope.size()) - 1;
        const uint16_t r = uint16_t(std::max<int>(d + MsToTicks(s.releaseMs, bpm), d + 1));
        ins.envelope.push_back({r, 0});
    }
    ins.fadeout = 0x400;
    if (s.vibratoDepth > 0) {
        ins.vibratoType = 0;
        ins.vibratoDepth = uint8_t(s.vibratoDepth);
        // Converts Hz into the phase step per tick in 1/256 cycle units. For example, 5.5 Hz at
        // 125 bpm gives 5.5*256*2.5/125 = 28.16, which becomes 28. The value is capped at 63.
        ins.vibratoRate = uint8_t(std::min(63L, std::lround(s.vibratoHz * 256.0 * 2.5 / bpm)));
        ins.vibratoSweep = uint8_t(std::min<int>(255, MsToTicks(s.vibratoDelayMs, bpm)));
    }
}

// Drums are one-shot samples at 44.1 kHz, played at C-4 for their own pitch.
Buffer Drum(Voice voice)
{
    Buffer b;
    auto make = [&b](double seconds) { b.assign(size_t(SecondsToSamples(seconds)), 0.0f); };
    // The seed depends on the voice, so each drum always renders the same noise.
    Rng rng(uint64_t(voice) * 977 + 3);
    SvFilter f, g;
    switch (voice) {
    case Voice::Kick: {
        make(0.35);
        SineOsc osc;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            // The pitch drops from 155 Hz toward 45 Hz within tens of milliseconds, and a 3 ms
            // noise click marks the hit.
            const double hz = 45 + 110 * ExpDecay(t, 0.035);
            b[i] = float(osc.Step(hz) * AttackDecay(t, 0.001, 0.12) + 0.25 * rng.Signed() * ExpDecay(t, 0.003));
        }
        break;
    }
    case Voice::Snare: {
        make(0.25);
        SineOsc osc;
        f.Set(5000, 0.7);
        g.Set(900, 0.8);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            const float n = float(rng.Signed());
            f.Process(n);
            // Low-pass at 5 kHz followed by high-pass at 900 Hz leaves a band of noise, mixed with
            // a short 185 Hz tone that sweeps down from 225 Hz.
            g.Process(f.low);
            b[i] = float(0.55 * osc.Step(185 + 40 * ExpDecay(t, 0.01)) * ExpDecay(t, 0.04) +
                         0.9 * g.high * AttackDecay(t, 0.001, 0.065));
        }
        break;
    }
    case Voice::Clap: {
        make(0.25);
        f.Set(1300, 1.4);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            double env = ExpDecay(t - 0.02, 0.06);
            // Three 8 ms bursts at 0, 9 and 17 ms sit on top of the decaying tail.
            for (double at : {0.0, 0.009, 0.017}) env += t >= at && t < at + 0.008 ? ExpDecay(t - at, 0.003) * 1.4 : 0;
            f.Process(float(rng.Signed()));
            b[i] = float(f.band * env * 2.0);
        }
        break;
    }
    case Voice::HatClosed:
    case Voice::HatOpen:
    case Voice::Crash: {
        const double tau = voice == Voice::HatClosed ? 0.018 : voice == Voice::HatOpen ? 0.12 : 0.6;
        // Lengths are 0.108 s for the closed hat, 0.72 s for the open hat, and 1.5 s (capped from
        // 3.6 s) for the crash.
        make(std::min(1.5, tau * 6));
        f.Set(voice == Voice::Crash ? 5000 : 7500, 0.7);
        const double ratios[6] = {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
        double phases[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            double metal = 0;
            for (int k = 0; k < 6; ++k) {
                phases[k] += 410 * ratios[k] / kSampleRate;
                // Six square waves at inharmonic multiples of 410 Hz give the metallic part, and
                // the output keeps only the high-passed mix.
                metal += phases[k] - std::floor(phases[k]) < 0.5 ? 1 : -1;
            }
            f.Process(float(0.6 * rng.Signed() + 0.1 * metal));
            b[i] = float(f.high * AttackDecay(t, 0.0008, tau));
        }
        break;
    }
    case Voice::Tom: {
        make(0.4);
        SineOsc osc;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            b[i] = float(osc.Step(110 + 50 * ExpDecay(t, 0.05)) * AttackDecay(t, 0.001, 0.14) +
                         0.1 * rng.Signed() * ExpDecay(t, 0.01));
        }
        break;
    }
    case Voice::Shaker: {
        make(0.12);
        f.Set(6500, 1.2);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kSampleRate;
            f.Process(float(rng.Signed()));
            b[i] = float(f.band * AttackDecay(t, 0.012, 0.025));
        }
        break;
    }
    default:
        break;
    }
    // Short fades at both edges keep the one-shot from clicking, and the result is then brought to
    // a peak of -0.5 dB.
    FadeEdges(b, 0.0003, 0.01);
    ScaleToPeak(b, -0.5);
    return b;
}

const char* Name(Voice voice)
{
    // Indexed by the enum's value, so these 21 names must follow Voice's order exactly.
    static const char* names[] = {"marimba", "bell", "pluck", "square lead", "saw lead", "flute", "brass",
                                  "strings", "organ", "choir", "synth bass", "round bass", "arp pluck",
                                  "kick", "snare", "clap", "closed hat", "open hat", "crash", "tom", "shaker"};
    return names[int(voice)];
}

struct SampleData {
    std::vector<int16_t> data;
    uint32_t loopStart = 0, loopLength = 0;
    // Drums keep 44.1 kHz. Tuned voices replace it with period*kC4 so TuneForRate can place their
    // designed pitch at C-4.
    double rate = kSampleRate;
};

SampleData Synthesize(Voice voice)
{
    SampleData s;
    if (IsDrum(voice)) {
        const Buffer b = Drum(voice);
        s.data.resize(b.size());
        for (size_t i = 0; i < b.size(); ++i) s.data[i] = int16_t(std::lround(b[i] * 32767.0));
    } else {
        const ToneDesign d = Design(voice);
        s.data = SynthesizeTone(d, s.loopStart, s.loopLength);
        s.rate = d.period * kC4;
    }
    return s;
}

}  // namespace

bool IsDrum(Voice voice)
{
    // Relies on every drum being declared at or after Kick in Voice.
    return int(voice) >= int(Voice::Kick);
}

struct InstrumentBank::Waveforms {
    std::map<Voice, SampleData> byVoice;
};

// The destructor is defaulted in this file, where Waveforms is a complete type.
InstrumentBank::InstrumentBank() : waveforms_(new Waveforms) {}

InstrumentBank::~InstrumentBank() = default;

XmInstrument InstrumentBank::Make(Voice voice, int bpm)
{
    auto it = waveforms_->byVoice.find(voice);
    // Synthesis is the costly step and does not depend on bpm, so it runs once per voice and the
    // result is reused.
    if (it == waveforms_->byVoice.end()) it = waveforms_->byVoice.emplace(voice, Synthesize(voice)).first;
    const SampleData& s = it->second;
    XmInstrument ins;
    ins.name = Name(voice);
    ins.data = s.data;
    ins.loopStart = s.loopStart;
    ins.loopLength = s.loopLength;
    TuneForRate(ins, s.rate);
    // Only tuned voices get an envelope and vibrato. These are rebuilt on every call because their
    // tick counts depend on bpm.
    if (!IsDrum(voice)) {
        const ToneDesign d = Design(voice);
        ApplyShape(ins, d.shape, bpm);
    }
    return ins;
}
