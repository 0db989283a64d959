/*
 * Implements the sound building blocks: a seeded xorshift generator, time and pitch conversions, a
 * sine oscillator, additive band-limited waves, a state-variable filter, envelopes, and buffer
 * fades and normalization. SineOsc and SvFilter keep phase or integrator state between calls, so
 * each object must be fed consecutive samples of one signal. The remaining functions depend only
 * on their arguments and change nothing except the buffer they are given.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

uint64_t Rng::Next()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Rng::Unit()
{
    // Keeps the top 53 bits and scales them by 2^-53, giving every value in [0, 1) at full double
    // precision.
    return double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int SecondsToSamples(double seconds, int rate)
{
    return int(std::lround(seconds * rate));
}

double MidiToHz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float SineOsc::Step(double hz, int rate)
{
    const float v = float(std::sin(2.0 * kPi * phase));
    phase += hz / rate;
    phase -= std::floor(phase);
    return v;
}

namespace {

// Harmonics fade out over the last stretch below the limit, so a gliding or
// vibrato note never switches one on or off with a tick.
double HarmonicWeight(double hz, double limitHz)
{
    // With a limit of 9000 Hz, harmonics up to 7200 Hz get weight 1, one at 8100 Hz gets 0.5, and
    // one at 9000 Hz gets 0.
    return std::clamp((limitHz - hz) / (0.2 * limitHz), 0.0, 1.0);
}

}  // namespace

float AdditiveSaw(double phase, double hz, double limitHz)
{
    double sum = 0;
    for (int k = 1; k * hz < limitHz; ++k)
        sum += HarmonicWeight(k * hz, limitHz) * std::sin(2.0 * kPi * k * phase) / k;
    return float(sum * (2.0 / kPi));
}

float AdditiveSquare(double phase, double hz, double limitHz)
{
    double sum = 0;
    for (int k = 1; k * hz < limitHz; k += 2)
        sum += HarmonicWeight(k * hz, limitHz) * std::sin(2.0 * kPi * k * phase) / k;
    return float(sum * (4.0 / kPi));
}

void SvFilter::Set(double cutoffHz, double q, int rate)
{
    // Capping the cutoff at 0.45 of the rate (19845 Hz at 44100) keeps the tangent finite and
    // positive.
    cutoffHz = std::min(cutoffHz, rate * 0.45);
    g_ = std::tan(kPi * cutoffHz / rate);
    k_ = 1.0 / q;
}

void SvFilter::Process(float in)
{
    const double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
    const double v3 = in - ic2_;
    const double v1 = a1 * ic1_ + g_ * a1 * v3;
    const double v2 = ic2_ + g_ * v1;
    // Integrator states advance by the trapezoidal rule; low, band and high then all come from the
    // same step.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low = float(v2);
    band = float(v1);
    high = float(in - k_ * v1 - v2);
}

double ExpDecay(double t, double tau)
{
    return t < 0 ? 0 : std::exp(-t / tau);
}

double AttackDecay(double t, double attack, double tau)
{
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}

void FadeEdges(Buffer& b, double inSeconds, double outSeconds, int rate)
{
    // The + 1 means even a zero-length fade still runs once with i = 0, where the gain is 0, so
    // the edge sample is always zeroed.
    const size_t in = std::min(b.size(), size_t(SecondsToSamples(inSeconds, rate)) + 1);
    for (size_t i = 0; i < in; ++i)
        b[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    const size_t out = std::min(b.size(), size_t(SecondsToSamples(outSeconds, rate)) + 1);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

float Peak(const Buffer& b)
{
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void ScaleToPeak(Buffer& b, double peakDb)
{
    const float p = Peak(b);
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (p <= 0) return;
    const float g = float(DbToGain(peakDb) / p);
    for (float& v : b) v *= g;
}

double DbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}
