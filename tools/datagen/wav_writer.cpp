/*
 * Builds the whole file in memory, a 44-byte RIFF/WAVE header followed by 16-bit little-endian
 * samples, then writes it with one fwrite.
 */
#include "wav_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Low byte first, as RIFF expects; bits above 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav16Mono(const std::string& path, const Buffer& samples, int rate)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts every byte after this field: the header's remaining 36 plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);             // PCM
    Put16(out, 1);             // mono
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(rate) * 2);
    Put16(out, 2);             // block align
    Put16(out, 16);            // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Scales full range to 32767, so 0.5 gives 16384 after rounding; samples beyond ±1 are
        // clamped.
        long v = std::lround(double(s) * 32767.0);
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        Put16(out, uint32_t(uint16_t(int16_t(v))));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // A failed close also fails the call, since buffered bytes may only reach the file then.
    return std::fclose(f) == 0 && ok;
}
