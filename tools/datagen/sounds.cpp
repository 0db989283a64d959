// The sixteen sound effects, each synthesized for the moment it marks in
// play. Short ones (move, rotate, click) stay far below the time a key
// repeat takes; the clear pop keeps its upper partials low enough to stay
// clean when the game plays it up to 26/16 of its rate for long chains.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "rules/sound_numbers.h"
#include "datagen.h"
#include "synth.h"
#include "wav_writer.h"

namespace {

// One sine partial of a struck tone: ratio multiplies the base frequency, amp weights it, and tau
// is its decay time in seconds, passed to AttackDecay.
struct Partial {
    double ratio, amp, tau;
};

// Sets the length of a sound: every layer added later stops at the end of this buffer.
Buffer Silence(double seconds)
{
    return Buffer(size_t(SecondsToSamples(seconds)), 0.0f);
}

// A layer that stops before the sound does ends with a short fade, not a step.
double EndFade(double t, double length)
{
    // A 4 ms raised cosine: at t = length - 0.004 it gives 0.5 - 0.5cos(pi) = 1, and at t = length
    // it gives 0.
    const double fade = 0.004;
    return t < length - fade ? 1.0 : std::max(0.0, 0.5 - 0.5 * std::cos(kPi * (length - t) / fade));
}

// A struck tone: sine partials, each decaying at its own rate.
void AddStrike(Buffer& b, double at, double hz, double gain,
               std::initializer_list<Partial> partials, double attack = 0.002)
{
    // Runs to the end of the buffer, not to a set length, so only the partials' decay ends the
    // tone; a start past the end adds nothing.
    const size_t start = size_t(SecondsToSamples(at));
    for (size_t i = start; i < b.size(); ++i) {
        const double t = double(i - start) / kSampleRate;
        double v = 0;
        for (const Partial& p : partials)
            v += p.amp * std::sin(2 * kPi * hz * p.ratio * t) * AttackDecay(t, attack, p.tau);
        b[i] += float(gain * v);
    }
}

// A brassy note: a sawtooth whose lowpass opens on the attack, with
// vibrato that grows over long notes.
void AddBrass(Buffer& b, double at, double length, double hz, double gain, double vibrato = 0)
{
    // Filter and phase are fresh for each note, so overlapping notes in a chord do not share
    // state.
    SvFilter filter;
    double phase = 0;
    const double release = 0.05;
    const size_t start = size_t(SecondsToSamples(at));
    // The note rings for a 50 ms release past its length, clipped to the buffer; Lose's last note
    // ends at 1.2 + 0.75 + 0.05 = 2.0 s, exactly the buffer length.
    const size_t end = std::min(b.size(), size_t(SecondsToSamples(at + length + release)));
    for (size_t i = start; i < end; ++i) {
        const double t = double(i - start) / kSampleRate;
        // Linear rise over 15 ms; past the note length, a half cosine brings the envelope from 1
        // to 0 across the release.
        double env = std::min(1.0, t / 0.015);
        if (t > length) env *= 0.5 + 0.5 * std::cos(kPi * (t - length) / release);
        // Vibrato depth is a fraction of hz and grows over 0.4 s; depth 0.008 on MIDI 84 (about
        // 1046.5 Hz) swings about 8.4 Hz each way at 5.5 Hz.
        const double depth = vibrato * std::min(1.0, t / 0.4);
        const double f = hz * (1.0 + depth * std::sin(2 * kPi * 5.5 * t));
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        // The cutoff starts at 500 Hz and opens toward 4000 Hz with a 40 ms time constant; scaling
        // by the envelope partly closes it again during the attack ramp and the release.
        filter.Set(500 + 3500 * (1.0 - std::exp(-t / 0.04)) * (0.6 + 0.4 * env), 0.9);
        filter.Process(AdditiveSaw(phase, f, 9000));
        b[i] += float(gain * env * filter.low);
    }
}

// Filtered noise shaped by an envelope; cutoff may move over time.
void AddNoise(Buffer& b, double at, double length, double gain, uint64_t seed,
              const std::function<double(double)>& env,
              const std::function<double(double)>& cutoff, double q, bool bandpass)
{
    // A fixed seed per layer gives the same noise every run; each layer in a sound uses its own
    // seed so layers do not repeat one another.
    Rng rng(seed);
    SvFilter filter;
    const size_t start = size_t(SecondsToSamples(at));
    const size_t end = std::min(b.size(), size_t(SecondsToSamples(at + length)));
    for (size_t i = start; i < end; ++i) {
        const double t = double(i - start) / kSampleRate;
        filter.Set(cutoff(t), q);
        filter.Process(float(rng.Signed()));
        // bandpass selects the band output of the filter; otherwise the lowpass output is used.
        b[i] += float(gain * env(t) * EndFade(t, length) * (bandpass ? filter.band : filter.low));
    }
}

// A sine whose pitch glides along `hz(t)`.
void AddGlide(Buffer& b, double at, double length, double gain,
              const std::function<double(double)>& hz, const std::function<double(double)>& env)
{
    // SineOsc keeps its phase between steps, so the pitch moves smoothly as hz(t) changes.
    SineOsc osc;
    const size_t start = size_t(SecondsToSamples(at));
    const size_t end = std::min(b.size(), size_t(SecondsToSamples(at + length)));
    for (size_t i = start; i < end; ++i) {
        const double t = double(i - start) / kSampleRate;
        b[i] += float(gain * env(t) * EndFade(t, length) * osc.Step(hz(t)));
    }
}

// Fades the edges before normalizing, so the final peak is measured on the faded signal; peakDb is
// relative to full scale 1.0, and -6 gives a peak of about 0.501.
Buffer Finish(Buffer b, double peakDb, double fadeIn = 0.001, double fadeOut = 0.004)
{
    FadeEdges(b, fadeIn, fadeOut);
    ScaleToPeak(b, peakDb);
    return b;
}

Buffer Move()
{
    Buffer b = Silence(0.06);
    AddStrike(b, 0, 1400, 1.0, {{1, 1.0, 0.012}, {2.7, 0.35, 0.004}}, 0.0008);
    AddNoise(b, 0, 0.01, 0.5, 11, [](double t) { return ExpDecay(t, 0.002); },
             [](double) { return 3000.0; }, 2.0, true);
    return Finish(b, -9);
}

Buffer Rotate()
{
    const double len = 0.1;
    Buffer b = Silence(len);
    // sin squared rises from 0 to 1 at the midpoint and falls back to 0 at the end, for both the
    // noise and the tone.
    auto swell = [len](double t) { double s = std::sin(kPi * t / len); return s * s; };
    AddNoise(b, 0, len, 1.0, 22, swell,
             [len](double t) { return 1200.0 * std::pow(5000.0 / 1200.0, t / len); }, 2.5, true);
    // One octave up over the sound, from 700 to 1400 Hz.
    AddGlide(b, 0, len, 0.12, [len](double t) { return 700.0 * std::pow(2.0, t / len); }, swell);
    return Finish(b, -8);
}

Buffer Land()
{
    Buffer b = Silence(0.18);
    // Pitch drops from 200 Hz toward 70 Hz; after 30 ms it is 70 + 130 * e^-1, about 118 Hz.
    AddGlide(b, 0, 0.18, 1.0, [](double t) { return 70 + 130 * ExpDecay(t, 0.03); },
             [](double t) { return AttackDecay(t, 0.002, 0.05); });
    AddNoise(b, 0, 0.06, 0.6, 33, [](double t) { return ExpDecay(t, 0.02); },
             [](double) { return 800.0; }, 0.7, false);
    return Finish(b, -4, 0.001, 0.02);
}

Buffer Zap()
{
    Buffer b = Silence(0.32);
    // Rises linearly from 300 Hz to 1100 Hz over the first 40 ms, then holds.
    AddGlide(b, 0, 0.12, 0.8, [](double t) { return 300 + 800 * std::min(1.0, t / 0.04); },
             [](double t) { return AttackDecay(t, 0.003, 0.035); });
    const std::initializer_list<Partial> chime = {{1, 1.0, 0.11}, {2, 0.3, 0.05}, {3, 0.12, 0.025}};
    // Two chimes a fifth apart, MIDI 84 and 91, struck 40 ms apart.
    AddStrike(b, 0.02, MidiToHz(84), 0.5, chime);
    AddStrike(b, 0.06, MidiToHz(91), 0.45, chime);
    return Finish(b, -3, 0.001, 0.03);
}

Buffer GrayLand()
{
    Buffer b = Silence(0.22);
    AddGlide(b, 0, 0.22, 1.0, [](double t) { return 60 + 80 * ExpDecay(t, 0.04); },
             [](double t) { return AttackDecay(t, 0.002, 0.07); });
    // Three noise taps with gains 0.7, 0.35 and about 0.23, and seeds 44 to 46.
    const double taps[] = {0, 0.03, 0.055};
    for (int i = 0; i < 3; ++i)
        AddNoise(b, taps[i], 0.05, 0.7 / (i + 1), 44 + i, [](double t) { return ExpDecay(t, 0.008); },
                 [](double) { return 1500.0; }, 0.8, false);
    return Finish(b, -4, 0.001, 0.03);
}

Buffer Blast()
{
    Buffer b = Silence(1.0);
    AddNoise(b, 0, 1.0, 1.0, 55, [](double t) { return AttackDecay(t, 0.004, 0.25); },
             [](double t) { return 150 + 7000 * ExpDecay(t, 0.15); }, 0.8, false);
    AddGlide(b, 0, 1.0, 0.9, [](double t) { return 30 + 60 * ExpDecay(t, 0.12); },
             [](double t) { return AttackDecay(t, 0.003, 0.3); });
    // A separate generator places 14 crackles between 20 and 350 ms; each one's gain falls with
    // its start time, so a crackle at 0.2 s gets 0.35 * e^-1, about 0.13.
    Rng rng(56);
    for (int i = 0; i < 14; ++i) {
        const double at = rng.Range(0.02, 0.35);
        AddNoise(b, at, 0.03, 0.35 * ExpDecay(at, 0.2), 57 + i,
                 [](double t) { return ExpDecay(t, 0.004); }, [](double) { return 2500.0; }, 1.0, true);
    }
    return Finish(b, -1.5, 0.001, 0.1);
}

// Two falling tones with a tremolo: something is coming down.
Buffer GrayFall()
{
    Buffer b = Silence(0.4);
    // MIDI 76 then 71, a fourth lower, with a 20 ms gap between them.
    const struct { double at, len, midi; } notes[] = {{0, 0.15, 76}, {0.17, 0.2, 71}};
    for (const auto& n : notes) {
        double phase = 0;
        const double hz = MidiToHz(n.midi);
        const size_t s = size_t(SecondsToSamples(n.at));
        // Bounded both by the note's end and by the buffer size.
        for (size_t i = s; i < size_t(SecondsToSamples(n.at + n.len)) && i < b.size(); ++i) {
            const double t = double(i - s) / kSampleRate;
            // An 8 ms linear attack times a 30 ms linear fade into the note's end.
            const double env = std::min(1.0, t / 0.008) * std::min(1.0, (n.len - t) / 0.03);
            // A 12 Hz tremolo swinging between 0.5 and 1.0.
            const double trem = 0.75 + 0.25 * std::cos(2 * kPi * 12 * t);
            phase += hz / kSampleRate;
            phase -= std::floor(phase);
            // With a 3000 Hz limit, MIDI 76 (about 659 Hz) keeps only harmonics 1 and 3, since the
            // fifth would be about 3296 Hz.
            b[i] += float(env * trem * AdditiveSquare(phase, hz, 3000));
        }
    }
    return Finish(b, -9);
}

Buffer Choose()
{
    Buffer b = Silence(0.18);
    AddStrike(b, 0, MidiToHz(81), 0.8, {{1, 1.0, 0.03}, {2, 0.3, 0.015}});
    AddStrike(b, 0.07, MidiToHz(88), 0.8, {{1, 1.0, 0.04}, {2, 0.3, 0.02}});
    return Finish(b, -5, 0.001, 0.01);
}

// "Wah wah wah waaah", falling by semitones.
Buffer Lose()
{
    Buffer b = Silence(2.0);
    const double midi[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i)
        AddBrass(b, 0.4 * i, i < 3 ? 0.3 : 0.75, MidiToHz(midi[i]), 0.7, i < 3 ? 0 : 0.012);
    return Finish(b, -5, 0.001, 0.05);
}

Buffer Win()
{
    Buffer b = Silence(1.8);
    const double midi[] = {72, 76, 79};
    // MIDI 72, 76 and 79 as short notes 0.13 s apart, then a held chord at 0.4 s.
    for (int i = 0; i < 3; ++i) AddBrass(b, 0.13 * i, 0.1, MidiToHz(midi[i]), 0.6);
    // Only the top note of the held chord gets vibrato; the two inner notes play at lower gain.
    AddBrass(b, 0.4, 1.2, MidiToHz(84), 0.6, 0.008);
    AddBrass(b, 0.4, 1.2, MidiToHz(76), 0.35);
    AddBrass(b, 0.4, 1.2, MidiToHz(79), 0.35);
    return Finish(b, -3, 0.001, 0.1);
}

Buffer BonusItem()
{
    Buffer b = Silence(0.6);
    const double midi[] = {88, 91, 93, 96, 98, 100, 103};
    // Seven strikes 50 ms apart; the second partial at 2.01 is slightly off the octave.
    for (int i = 0; i < 7; ++i)
        AddStrike(b, 0.05 * i, MidiToHz(midi[i]), 0.5, {{1, 1.0, 0.12}, {2.01, 0.2, 0.05}});
    AddNoise(b, 0, 0.5, 0.08, 100, [](double t) { return AttackDecay(t, 0.05, 0.12); },
             [](double) { return 7000.0; }, 1.5, true);
    return Finish(b, -5, 0.001, 0.05);
}

Buffer Dialog()
{
    Buffer b = Silence(0.4);
    const std::initializer_list<Partial> chime = {{1, 1.0, 0.2}, {2, 0.25, 0.08}, {3, 0.08, 0.04}};
    AddStrike(b, 0, MidiToHz(79), 0.6, chime, 0.005);
    AddStrike(b, 0.07, MidiToHz(86), 0.5, chime, 0.005);
    return Finish(b, -6, 0.001, 0.05);
}

Buffer Start()
{
    Buffer b = Silence(1.2);
    const double midi[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        AddStrike(b, 0.05 * i, MidiToHz(midi[i]), 0.35, {{1, 1.0, 0.15}, {2, 0.3, 0.06}, {3, 0.1, 0.03}});
    // The noise swells as (t/0.26)^2 while its cutoff rises from 800 to 6400 Hz, and the brass
    // chord below enters at 0.26 s, just as the swell ends.
    AddNoise(b, 0, 0.26, 0.3, 120, [](double t) { return std::pow(t / 0.26, 2.0); },
             [](double t) { return 800 * std::pow(8.0, t / 0.26); }, 1.5, true);
    for (double m : {72.0, 76.0, 79.0, 84.0}) AddBrass(b, 0.26, 0.65, MidiToHz(m), 0.3);
    return Finish(b, -3, 0.001, 0.1);
}

Buffer Click()
{
    Buffer b = Silence(0.04);
    AddStrike(b, 0, 2500, 1.0, {{1, 1.0, 0.005}, {2.08, 0.4, 0.002}}, 0.0005);
    return Finish(b, -10, 0.0005, 0.004);
}

// "Da-da-da-daaa" and a rising answer: a fanfare for the next stage.
Buffer StageUp()
{
    Buffer b = Silence(1.5);
    const struct { double at, len, midi; } notes[] = {
        {0, 0.08, 67}, {0.1, 0.08, 67}, {0.2, 0.08, 67}, {0.3, 0.25, 72}, {0.58, 0.08, 76}, {0.68, 0.7, 79}};
    // Only the final note, the one longer than 0.5 s, gets vibrato; the two notes added after it
    // join it as a chord.
    for (const auto& n : notes) AddBrass(b, n.at, n.len, MidiToHz(n.midi), 0.6, n.len > 0.5 ? 0.008 : 0);
    AddBrass(b, 0.68, 0.7, MidiToHz(72), 0.3);
    AddBrass(b, 0.68, 0.7, MidiToHz(76), 0.3);
    return Finish(b, -3, 0.001, 0.08);
}

Buffer Combo()
{
    Buffer b = Silence(0.5);
    // Inharmonic ratios 2.76 and 5.4 make a bell rather than a plain tone.
    const std::initializer_list<Partial> bell = {{1, 1.0, 0.3}, {2.76, 0.35, 0.1}, {5.4, 0.12, 0.04}};
    AddStrike(b, 0, MidiToHz(88), 0.5, bell);
    AddStrike(b, 0, MidiToHz(95), 0.35, bell);
    return Finish(b, -4, 0.001, 0.05);
}

}  // namespace

// Synthesizes each effect and writes it as snd_<kFirstSoundFile + number>.wav in folder; the first
// failed write ends the process with exit status 1.
void GenerateSounds(const std::string& folder)
{
    const struct {
        int number;
        std::function<Buffer()> make;
    } makers[] = {
        {kSoundMove, Move},         {kSoundRotate, Rotate},   {kSoundLand, Land},       {kSoundZap, Zap},
        {kSoundGrayLand, GrayLand}, {kSoundBlast, Blast},     {kSoundGrayFall, GrayFall}, {kSoundChoose, Choose},
        {kSoundLose, Lose},         {kSoundWin, Win},         {kSoundBonusItem, BonusItem}, {kSoundDialog, Dialog},
        {kSoundStart, Start},       {kSoundClick, Click},     {kSoundStageUp, StageUp}, {kSoundCombo, Combo}};
    // Checks only that the table has kNumSounds entries, not that their numbers are distinct.
    static_assert(sizeof makers / sizeof makers[0] == kNumSounds, "every sound effect has its maker");
    for (const auto& maker : makers) {
        const std::string path = folder + "/snd_" + std::to_string(kFirstSoundFile + maker.number) + ".wav";
        if (!WriteWav16Mono(path, maker.make())) {
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
}
