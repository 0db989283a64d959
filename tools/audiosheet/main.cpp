// The audio contact sheet: for every sound effect and music module in the
// data folder, its duration, peak and loudness, and a spectrogram drawn by
// sox, gathered in one page so a reviewer can see what the generator made.
// Modules are rendered with the same player library the game uses.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "rules/sound_numbers.h"

namespace {

// One line of the sheet. peakDb and rmsDb start at -200, so a file that could not be read sits far
// below any real level. picture is set only when sox exits with status 0.
struct Row {
    std::string file, kind;
    double seconds = 0, loopFrom = 0, peakDb = -200, rmsDb = -200;
    int channels = 0, instruments = 0;
    bool picture = false;
};

// Reads the whole file at once. A file that cannot be opened gives an empty vector, because both
// stream iterators then compare equal at once.
std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Converts an amplitude to decibels relative to full scale. The 1e-9 floor keeps silence finite at
// -180 dB instead of log10(0). For example, 0.5 gives about -6.0 dB.
double Db(double v)
{
    return 20 * std::log10(std::max(v, 1e-9));
}

// Feeds interleaved float samples to sox, which draws the spectrogram.
bool Spectrogram(const std::vector<float>& samples, int channels, const std::string& png, const std::string& title)
{
    // The duration comes from the interleaved count: 88200 stereo floats make 1 s. sox reads raw
    // 32-bit floats at 44100 Hz from its stdin, mixes all channels to one with remix -, and draws
    // 800 pixels across that duration.
    const double seconds = double(samples.size()) / channels / 44100;
    const std::string command = "sox -q -t raw -r 44100 -e floating-point -b 32 -c " + std::to_string(channels) +
                                " - -n remix - spectrogram -x 800 -y 257 -z 90 -d " + std::to_string(seconds) +
                                " -t '" + title + "' -o '" + png + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    std::fwrite(samples.data(), sizeof(float), samples.size(), pipe);
    // pclose waits for sox to finish and returns its exit status. A failed render, or a missing
    // sox, therefore gives false.
    return pclose(pipe) == 0;
}

// Peak is the largest absolute sample. RMS is the root of the mean square over all channels
// interleaved together. An empty buffer divides by 1, so both levels land on the -180 dB floor.
void Levels(Row& row, const std::vector<float>& samples)
{
    double sum = 0, peak = 0;
    for (float v : samples) {
        sum += double(v) * v;
        peak = std::max(peak, double(std::fabs(v)));
    }
    row.peakDb = Db(peak);
    row.rmsDb = Db(std::sqrt(sum / double(std::max<size_t>(samples.size(), 1))));
}

// Treats the file as a 44-byte header, which is skipped and not read, followed by mono 16-bit
// samples in host byte order at 44100 Hz. A file shorter than the header returns the default row
// with no levels and no picture. An odd trailing byte is dropped by the integer division.
Row Sound(const std::string& folder, const std::string& name, const std::string& out)
{
    Row row{name, "sound"};
    const std::vector<char> bytes = ReadFile(folder + "/" + name);
    if (bytes.size() < 44) return row;
    std::vector<float> samples((bytes.size() - 44) / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        int16_t v;
        std::memcpy(&v, &bytes[44 + 2 * i], 2);
        // Dividing by 32768 maps -32768..32767 onto -1 to just under 1.
        samples[i] = float(v) / 32768.0f;
    }
    row.seconds = double(samples.size()) / 44100;
    row.channels = 1;
    Levels(row, samples);
    row.picture = Spectrogram(samples, 1, out + "/" + name + ".png", name);
    return row;
}

Row Module(const std::string& folder, const std::string& name, const std::string& out)
{
    Row row{name, "music"};
    openmpt::module player(ReadFile(folder + "/" + name));
    row.seconds = player.get_duration_seconds();
    row.channels = player.get_num_channels();
    row.instruments = player.get_num_instruments();
    std::vector<float> samples;
    std::vector<float> block(2 * 4096);
    // Each call renders up to 4096 stereo frames and returns how many it made, stopping with 0 at
    // the end of the song. got counts frames, so 2*got floats are appended.
    while (size_t got = player.read_interleaved_stereo(44100, 4096, block.data()))
        samples.insert(samples.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
    Levels(row, samples);
    row.picture = Spectrogram(samples, 2, out + "/" + name + ".png", name + " " + player.get_metadata("title"));
    return row;
}

}  // namespace

// Returns 2 on a wrong argument count. Otherwise it returns 1 if either output file failed to open
// or write, and 0 when both succeed.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <sheet folder>\n", argv[0]);
        return 2;
    }
    // A missing sox must cost the pictures, not the build.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string data = argv[1], out = argv[2];
    std::vector<Row> rows;
    // File names are built from the numbered ranges in rules/sound_numbers.h, for example
    // snd_<n>.wav. All sound rows come before all music rows.
    for (int n = kFirstSoundFile; n < kFirstSoundFile + kNumSounds; ++n) rows.push_back(Sound(data, "snd_" + std::to_string(n) + ".wav", out));
    for (int n = kFirstMusicFile; n < kFirstMusicFile + kMusicCount; ++n) rows.push_back(Module(data, "mod_" + std::to_string(n), out));

    std::ofstream text(out + "/summary.txt");
    std::ofstream html(out + "/index.html");
    html << "<!doctype html><meta charset=utf-8><title>Sugarquake audio</title>\n"
            "<style>body{font-family:sans-serif}td{padding:2px 8px}img{display:block}</style>\n"
            "<table><tr><th>file<th>kind<th>seconds<th>peak dBFS<th>RMS dBFS<th>channels<th>instruments</tr>\n";
    for (const Row& r : rows) {
        // Fixed 256-byte buffers; snprintf truncates a longer line rather than overrunning.
        char line[256];
        std::snprintf(line, sizeof line, "%-12s %-6s %7.2f s  peak %6.1f dBFS  rms %6.1f dBFS  %2d ch  %2d ins\n",
                      r.file.c_str(), r.kind.c_str(), r.seconds, r.peakDb, r.rmsDb, r.channels, r.instruments);
        text << line;
        char cells[256];
        std::snprintf(cells, sizeof cells, "<td>%s<td>%.2f<td>%.1f<td>%.1f<td>%d<td>%d", r.kind.c_str(), r.seconds,
                      r.peakDb, r.rmsDb, r.channels, r.instruments);
        html << "<tr><td>" << r.file << cells << "</tr>\n";
        // The image row is added only when sox succeeded. The png path is relative to the sheet
        // folder, which is where Spectrogram wrote it.
        if (r.picture) html << "<tr><td colspan=7><img src=\"" << r.file << ".png\"></tr>\n";
    }
    html << "</table>\n";
    return text && html ? 0 : 1;
}
