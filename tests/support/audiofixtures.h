/*
 * Test helpers that write small WAV and XM files byte by byte, then draw mixed stereo output from
 * the mixer and measure it. The writers in audiofixtures append little-endian integers and
 * fixed-width text to a vector, and WriteBytes saves that vector in one go. WriteWav and
 * WriteTestModule build complete files on disk, and LoopSeconds predicts how long a module's loop
 * lasts. MixFrames takes interleaved frames from the mixer, and Channel, Onsets, ZeroCrossings,
 * SoundingLength, PeakLevel and IsSilent turn them into numbers a test can compare.
 */
#pragma once
// Small sound files written by the tests themselves, and the measurements the
// audio tests make on mixed output.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/mixer.h"

inline std::string MakeTempFolder()
{
    // mkdtemp replaces the six X's and creates the folder; if that fails, the result is empty.
    char name[] = "/tmp/sugarquake-audio-XXXXXX";
    const char* made = mkdtemp(name);
    return made != nullptr ? std::string(made) : std::string();
}

inline void RemoveFolder(const std::string& folder)
{
    // An empty name, which MakeTempFolder gives on failure, is skipped so that no command runs.
    if (!folder.empty())
        std::system(("rm -rf '" + folder + "'").c_str());
}

namespace audiofixtures {

inline void Put8(std::vector<uint8_t>* out, unsigned value)
{
    out->push_back(static_cast<uint8_t>(value));
}

inline void Put16(std::vector<uint8_t>* out, unsigned value)
{
    // Low byte first, so Put32 of 0x12345678 writes 78 56 34 12.
    Put8(out, value & 0xFF);
    Put8(out, (value >> 8) & 0xFF);
}

inline void Put32(std::vector<uint8_t>* out, unsigned value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

inline void PutText(std::vector<uint8_t>* out, const char* text, size_t width)
{
    // Copies up to width characters and pads with zeros once the text ends. The pointer stops at
    // the terminator, and text longer than width is cut.
    for (size_t i = 0; i < width; i++)
        Put8(out, *text != '\0' ? static_cast<unsigned char>(*text++) : 0);
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Succeeds only when every byte was written and the close also succeeded.
    return std::fclose(file) == 0 && written;
}

}  // namespace audiofixtures

// A PCM WAV; `samples` holds interleaved frames, 8-bit samples are written as
// unsigned bytes the way WAV stores them.
inline bool WriteWav(const std::string& path, int rate, int channels, int bits, const std::vector<int>& samples)
{
    using namespace audiofixtures;
    const unsigned bytesPerSample = static_cast<unsigned>(bits / 8);
    const unsigned dataBytes = static_cast<unsigned>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    PutText(&out, "RIFF", 4);
    // The RIFF size counts everything after its own eight bytes: the 36 header bytes that follow,
    // plus the data.
    Put32(&out, 36 + dataBytes);
    PutText(&out, "WAVE", 4);
    PutText(&out, "fmt ", 4);
    Put32(&out, 16);
    Put16(&out, 1);
    Put16(&out, static_cast<unsigned>(channels));
    Put32(&out, static_cast<unsigned>(rate));
    // Byte rate and block align; 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put32(&out, static_cast<unsigned>(rate * channels) * bytesPerSample);
    Put16(&out, static_cast<unsigned>(channels) * bytesPerSample);
    Put16(&out, static_cast<unsigned>(bits));
    PutText(&out, "data", 4);
    Put32(&out, dataBytes);
    for (int sample : samples) {
        // 8-bit samples shift -128..127 up to 0..255. 16-bit samples keep the low 16 bits of their
        // two's complement, so -1 is written as 0xFFFF.
        if (bits == 8)
            Put8(&out, static_cast<unsigned>(sample + 128));
        else
            Put16(&out, static_cast<unsigned>(sample) & 0xFFFF);
    }
    return WriteBytes(path, out);
}

inline std::vector<int> SineWave(double frequency, int rate, int frames, int amplitude)
{
    // One channel of samples; at 44100 Hz a 441 Hz wave repeats every 100 frames.
    std::vector<int> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++)
        samples[static_cast<size_t>(i)] =
            static_cast<int>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return samples;
}

// An XM module of one pattern. Unless every row has notes, only channel 0 plays
// a short burst at row 0, so each pass of the loop starts with a clear onset
// after silence, every `rows * speed * 2.5 / bpm` seconds.
struct TestModule {
    int channels = 2;
    int rows = 8;
    int speed = 3;  // ticks per row
    int bpm = 125;
    bool notesOnEveryRow = false;
    int sampleFrames = 400;
    bool sampleLoops = false;
};

inline bool WriteTestModule(const std::string& path, const TestModule& module)
{
    using namespace audiofixtures;
    std::vector<uint8_t> out;
    PutText(&out, "Extended Module: ", 17);
    PutText(&out, "test", 20);
    Put8(&out, 0x1A);
    PutText(&out, "sugarquake tests", 20);
    Put16(&out, 0x0104);
    // The header size is counted from this field: its own 4 bytes, eight 16-bit fields and the
    // 256-entry order table, 276 bytes in all.
    Put32(&out, 276);
    Put16(&out, 1);  // song length
    Put16(&out, 0);  // restart position
    Put16(&out, static_cast<unsigned>(module.channels));
    Put16(&out, 1);  // patterns
    Put16(&out, 1);  // instruments
    Put16(&out, 1);  // linear frequency table
    Put16(&out, static_cast<unsigned>(module.speed));
    Put16(&out, static_cast<unsigned>(module.bpm));
    // Every order entry names pattern 0, and with a song length of 1 only the first entry is
    // played.
    for (int order = 0; order < 256; order++)
        Put8(&out, 0);

    std::vector<uint8_t> pattern;
    for (int row = 0; row < module.rows; row++) {
        for (int channel = 0; channel < module.channels; channel++) {
            // A full note takes five bytes. An empty cell is the single packed byte 0x80 with
            // nothing after it, so pattern.size() is the packed length written below.
            if (module.notesOnEveryRow || (row == 0 && channel == 0)) {
                // Notes cycle through twelve values starting at 49, offset by three for each
                // channel.
                const unsigned note = 49 + static_cast<unsigned>((row + channel * 3) % 12);
                Put8(&pattern, note);
                Put8(&pattern, 1);  // instrument
                Put8(&pattern, 0);
                Put8(&pattern, 0);
                Put8(&pattern, 0);
            } else {
                Put8(&pattern, 0x80);  // packed: nothing on this row
            }
        }
    }
    // The pattern header is 9 bytes: this length field, the packing type, the row count and the
    // packed size.
    Put32(&out, 9);
    Put8(&out, 0);
    Put16(&out, static_cast<unsigned>(module.rows));
    Put16(&out, static_cast<unsigned>(pattern.size()));
    out.insert(out.end(), pattern.begin(), pattern.end());

    // The 263 bytes cover this field, the 22-byte name, the type byte, the sample count and the
    // sample header size (33 bytes in all), the 206 zeroed bytes, the fadeout, and 22 more zero
    // bytes.
    Put32(&out, 263);
    PutText(&out, "burst", 22);
    Put8(&out, 0);
    Put16(&out, 1);   // samples
    Put32(&out, 40);  // sample header size
    for (int i = 0; i < 96 + 48 + 48 + 8 + 2 + 4; i++)
        Put8(&out, 0);
    Put16(&out, 0);  // fadeout
    for (int i = 0; i < 22; i++)
        Put8(&out, 0);

    const unsigned frames = static_cast<unsigned>(module.sampleFrames);
    Put32(&out, frames);
    Put32(&out, 0);
    // A looping sample loops over all of its frames from the start; type byte 1 below turns on
    // XM's forward loop.
    Put32(&out, module.sampleLoops ? frames : 0);
    Put8(&out, 64);   // volume
    Put8(&out, 0);    // finetune
    Put8(&out, module.sampleLoops ? 1 : 0);
    Put8(&out, 128);  // panning
    Put8(&out, 0);    // relative note
    Put8(&out, 0);
    PutText(&out, "square", 22);
    // 8-bit sample data is stored as deltas.
    int previous = 0;
    for (unsigned i = 0; i < frames; i++) {
        // A square wave of ±100 that switches every 8 frames. Each byte holds the difference from
        // the previous value, wrapped to 8 bits, so the drop from 100 to -100 is stored as 56.
        const int value = (i / 8) % 2 == 0 ? 100 : -100;
        Put8(&out, static_cast<unsigned>(value - previous) & 0xFF);
        previous = value;
    }
    return WriteBytes(path, out);
}

inline double LoopSeconds(const TestModule& module)
{
    // An XM tick lasts 2.5/bpm seconds, so the defaults give 8 × 3 × 2.5 / 125 = 0.48 s.
    return module.rows * module.speed * 2.5 / module.bpm;
}

inline std::vector<Sint16> MixFrames(int frames)
{
    // Two Sint16 per frame, left first.
    std::vector<Sint16> out(static_cast<size_t>(frames) * 2);
    MixOutput(out.data(), frames);
    return out;
}

inline std::vector<int> Channel(const std::vector<Sint16>& stereo, int channel)
{
    std::vector<int> out;
    // Channel 0 takes the even (left) entries and channel 1 the odd (right) ones.
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

inline bool IsSilent(const std::vector<Sint16>& stereo)
{
    for (Sint16 value : stereo) {
        if (value != 0)
            return false;
    }
    return true;
}

inline int PeakLevel(const std::vector<int>& samples)
{
    int peak = 0;
    // Absolute values are compared, so a negative peak counts; empty input gives 0.
    for (int value : samples)
        peak = std::max(peak, std::abs(value));
    return peak;
}

// Frames where sound starts after at least `quietFrames` of near silence.
inline std::vector<long> Onsets(const std::vector<Sint16>& stereo, int threshold = 200, long quietFrames = 4410)
{
    std::vector<long> onsets;
    // The quiet count starts full, so sound at frame 0 counts as an onset. A frame is loud when
    // either side passes the threshold. With quietFrames 4410, sound that ends at frame 99 allows
    // the next onset from frame 4510.
    long quiet = quietFrames;
    for (size_t frame = 0; frame * 2 < stereo.size(); frame++) {
        const bool loud = std::abs(stereo[frame * 2]) > threshold || std::abs(stereo[frame * 2 + 1]) > threshold;
        if (loud && quiet >= quietFrames)
            onsets.push_back(static_cast<long>(frame));
        quiet = loud ? 0 : quiet + 1;
    }
    return onsets;
}

// Sign changes, counting a run of zeros as no change.
inline int ZeroCrossings(const std::vector<int>& samples)
{
    int crossings = 0;
    int lastSign = 0;
    for (int value : samples) {
        const int sign = (value > 0) - (value < 0);
        // Zeros neither count nor reset the last sign, so 1, 0, 0, -1 makes one crossing and 1, 0,
        // 1 makes none.
        if (sign != 0 && lastSign != 0 && sign != lastSign)
            crossings++;
        if (sign != 0)
            lastSign = sign;
    }
    return crossings;
}

// Frames from the first to the last non-zero one, plus one.
inline long SoundingLength(const std::vector<int>& samples)
{
    long first = -1, last = -1;
    for (size_t i = 0; i < samples.size(); i++) {
        if (samples[i] != 0) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    }
    // Zeros inside the span count: 0, 0, 5, 0, 3, 0 gives 3, and all zeros give 0.
    return first < 0 ? 0 : last - first + 1;
}
