/*
 * Turns an in-memory XM module into the bytes of an XM file and writes them to disk. EncodeXm
 * writes the song header and the 256-entry order table, then each pattern, then each instrument
 * with its single sample, all through one little-endian byte buffer. WriteXm encodes and saves in
 * one step. TuneForRate sets an instrument's relative note and finetune so that its sample plays
 * at its own rate, and it can be called before encoding.
 */
#include "module_writer.h"

#include <cmath>
#include <cstdio>

namespace {

// Bytes go out little-endian: U16 and U32 write their low halves first.
class Out {
public:
    void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v & 0xFF); U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    // Fixed-width text: a longer string is cut at width and a shorter one is padded with zero
    // bytes, so a full-width name has no terminator.
    void Text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i) U8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::vector<uint8_t> bytes;
};

// Cells are packed in the order they are stored, so pattern.cells must hold rows * channels cells,
// row-major. Every cell uses the packed form and zero fields are left out. An empty cell becomes
// the single byte 0x80, and note 49 with instrument 1 becomes 0x83, 49, 1.
void EncodePattern(Out& out, const XmPattern& pattern)
{
    // Packed rows: a leading byte with bit 7 set lists which fields follow.
    Out packed;
    for (const XmCell& c : pattern.cells) {
        const uint8_t mask = uint8_t((c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                                     (c.effect ? 8 : 0) | (c.param ? 16 : 0));
        packed.U8(0x80 | mask);
        if (c.note) packed.U8(c.note);
        if (c.instrument) packed.U8(c.instrument);
        if (c.volume) packed.U8(c.volume);
        if (c.effect) packed.U8(c.effect);
        if (c.param) packed.U8(c.param);
    }
    // 9 is the length of this header: the length field itself, the packing-type byte, the row
    // count and the packed size.
    out.U32(9);
    out.U8(0);
    out.U16(uint32_t(pattern.rows));
    out.U16(uint32_t(packed.bytes.size()));
    out.bytes.insert(out.bytes.end(), packed.bytes.begin(), packed.bytes.end());
}

void EncodeInstrument(Out& out, const XmInstrument& ins)
{
    // 263 is the length of the instrument header, counted from this field through the 22 trailing
    // zero bytes.
    out.U32(263);
    out.Text(ins.name, 22);
    out.U8(0);
    // One sample, described by a 40-byte sample header.
    out.U16(1);
    out.U32(40);
    out.Zeros(96);  // every note plays sample 0
    for (int i = 0; i < 12; ++i) {
        const bool used = i < int(ins.envelope.size());
        // Slots past the end of the envelope are filled with zeros, up to the twelve points the
        // header holds.
        out.U16(used ? ins.envelope[size_t(i)].tick : 0);
        out.U16(used ? ins.envelope[size_t(i)].value : 0);
    }
    out.Zeros(48);  // panning envelope
    out.U8(uint32_t(ins.envelope.size()));
    out.U8(0);
    // A negative sustainPoint writes 0 here and also leaves the sustain bit out of volumeType
    // below.
    out.U8(ins.sustainPoint < 0 ? 0 : uint32_t(ins.sustainPoint));
    out.U8(0);
    out.U8(0);
    out.Zeros(3);
    // Bit 0 turns the volume envelope on and bit 1 turns on its sustain point.
    uint8_t volumeType = 0;
    if (!ins.envelope.empty()) volumeType |= 1;
    if (ins.sustainPoint >= 0) volumeType |= 2;
    out.U8(volumeType);
    out.U8(0);
    out.U8(ins.vibratoType);
    out.U8(ins.vibratoSweep);
    out.U8(ins.vibratoDepth);
    out.U8(ins.vibratoRate);
    out.U16(ins.fadeout);
    out.Zeros(22);

    // Length and loop bounds are written in bytes, two for each 16-bit sample.
    out.U32(uint32_t(ins.data.size() * 2));
    out.U32(ins.loopStart * 2);
    out.U32(ins.loopLength * 2);
    out.U8(ins.volume);
    out.U8(uint8_t(ins.finetune));
    // Bit 0 selects a forward loop and bit 4 marks the data as 16-bit.
    out.U8((ins.loopLength ? 1 : 0) | 0x10);
    out.U8(ins.panning);
    out.U8(uint8_t(ins.relativeNote));
    out.U8(0);
    out.Text(ins.name, 22);

    // Each sample is stored as its difference from the one before: 100, 120, 90 becomes 100, 20,
    // -30, with the subtraction wrapping in 16 bits.
    int16_t previous = 0;  // samples are stored as deltas
    for (int16_t s : ins.data) {
        out.U16(uint16_t(int16_t(s - previous)));
        previous = s;
    }
}

}  // namespace

// Patterns and instruments are written in vector order, so their positions are the numbers that
// orders and cells refer to (instruments counted from 1).
std::vector<uint8_t> EncodeXm(const XmModule& m)
{
    Out out;
    out.Text("Extended Module: ", 17);
    out.Text(m.name, 20);
    out.U8(0x1A);
    out.Text("Sugarquake datagen", 20);
    out.U16(0x0104);
    // 276 is the header length, counted from this field through the 256-byte order table.
    out.U32(276);
    out.U16(uint32_t(m.orders.size()));
    out.U16(uint32_t(m.restart));
    out.U16(uint32_t(m.channels));
    out.U16(uint32_t(m.patterns.size()));
    out.U16(uint32_t(m.instruments.size()));
    out.U16(1);  // linear frequency table
    out.U16(uint32_t(m.speed));
    out.U16(uint32_t(m.bpm));
    // The order table always takes 256 bytes, and unused slots are 0.
    for (int i = 0; i < 256; ++i) out.U8(i < int(m.orders.size()) ? m.orders[size_t(i)] : 0);
    for (const XmPattern& p : m.patterns) EncodePattern(out, p);
    for (const XmInstrument& ins : m.instruments) EncodeInstrument(out, ins);
    return out.bytes;
}

// Returns false if the file cannot be opened, if the write comes up short, or if closing fails.
// The file is still closed after a short write.
bool WriteXm(const std::string& path, const XmModule& module)
{
    const std::vector<uint8_t> bytes = EncodeXm(module);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Worked example: 44100 Hz gives 12 * log2(44100 / 8363) ≈ 28.78 semitones, so relative note 28
// and finetune round(0.78 * 128) = 100.
void TuneForRate(XmInstrument& instrument, double rate)
{
    // With the linear table, C-4 at relative note 0 and finetune 0 plays 8363 Hz.
    const double semitones = 12.0 * std::log2(rate / 8363.0);
    int note = int(std::floor(semitones));
    int fine = int(std::lround((semitones - note) * 128.0));
    // A fraction that rounds up to a whole semitone carries into the note, which keeps finetune
    // within 0..127 so it fits in int8.
    if (fine == 128) { fine = 0; ++note; }
    instrument.relativeNote = int8_t(note);
    instrument.finetune = int8_t(fine);
}
