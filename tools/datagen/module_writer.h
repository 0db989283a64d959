#pragma once
// An in-memory FastTracker 2 module (XM) and its writer. Only what the
// composer needs: one sample per instrument, volume envelopes, auto-vibrato,
// 16-bit samples, linear frequency table.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kXmKeyOff = 97;

struct XmCell {
    uint8_t note = 0;        // 1..96 (C-0..B-7), kXmKeyOff, or 0 for none
    uint8_t instrument = 0;  // 1-based, 0 for none
    uint8_t volume = 0;      // volume column byte, 0 for none (0x10..0x50 sets 0..64)
    uint8_t effect = 0;
    uint8_t param = 0;
    bool operator==(const XmCell& o) const
    {
        return note == o.note && instrument == o.instrument && volume == o.volume &&
               effect == o.effect && param == o.param;
    }
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows * channels, row-major
};

struct XmEnvelopePoint {
    uint16_t tick;
    uint8_t value;  // 0..64
};

struct XmInstrument {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loopStart = 0, loopLength = 0;  // in samples; length 0 = no loop
    uint8_t volume = 64;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    int8_t finetune = 0;
    std::vector<XmEnvelopePoint> envelope;  // empty: no volume envelope
    int sustainPoint = -1;
    uint16_t fadeout = 0;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6;  // ticks per row
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

std::vector<uint8_t> EncodeXm(const XmModule& module);
bool WriteXm(const std::string& path, const XmModule& module);

// The tuning (relative note and finetune) that makes a sample with `rate`
// samples per second play at that rate when the note C-4 is played.
void TuneForRate(XmInstrument& instrument, double rate);
