#pragma once
// Small building blocks for making sound from code: a seeded random source,
// oscillators, envelopes, filters and buffer helpers. Everything works on
// float buffers in the range -1..1 at a caller-chosen sample rate, and is
// deterministic, so the generated files come out byte-identical every run.
#include <cstddef>
#include <cstdint>
#include <vector>

using Buffer = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSampleRate = 44100;

// xorshift64* with a fixed seed per use; std distributions are avoided
// because their output differs between standard library implementations.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next();
    double Unit();                 // [0, 1)
    double Signed() { return Unit() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return int(Unit() * n); }
private:
    uint64_t state_;
};

int SecondsToSamples(double seconds, int rate = kSampleRate);
double MidiToHz(double midi);

// Phase-accumulating sine, so frequency glides stay continuous.
class SineOsc {
public:
    float Step(double hz, int rate = kSampleRate);
    double phase = 0;
};

// Band-limited sawtooth and square built from harmonics below `limitHz`.
float AdditiveSaw(double phase, double hz, double limitHz);
float AdditiveSquare(double phase, double hz, double limitHz);

// Chamberlin-style state-variable filter in its stable trapezoidal form.
class SvFilter {
public:
    void Set(double cutoffHz, double q, int rate = kSampleRate);
    void Process(float in);
    float low = 0, band = 0, high = 0;
private:
    double g_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// Envelope shapes as functions of time in seconds.
double ExpDecay(double t, double tau);
double AttackDecay(double t, double attack, double tau);
// Raised-cosine fades over the first and last samples, so a sound starts and
// ends exactly at zero and never clicks.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds, int rate = kSampleRate);
void ScaleToPeak(Buffer& b, double peakDb);
float Peak(const Buffer& b);
double DbToGain(double db);
