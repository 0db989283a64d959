// The generated sound effects and music modules, checked the way a player
// would meet them: loaded by SDL and by two independent module players,
// measured for length, loop, level and pitch, and regenerated to prove the
// generator writes the same bytes every run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datagen.h"
#include "instruments.h"
#include "module_writer.h"

namespace {

namespace fs = std::filesystem;

// The built game data is read from this folder, relative to the directory the tests run in.
const std::string kData = "Sugarquake-Data";
// Tunes are numbered from 128 in file names, so the fifteen run from mod_128 to mod_142.
constexpr int kTunes = 15;

// A fresh folder of its own, so parallel test runs never share files.
fs::path MakeTempFolder()
{
    // mkdtemp replaces the six X's in place and creates the folder. On failure an empty path comes
    // back, which every caller asserts against.
    std::string pattern = (fs::temp_directory_path() / "sugarquake_audio_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the first iterator from being read as a function declaration. A
    // file that cannot be opened gives an empty vector.
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Db(double v)
{
    // Clamping at 1e-12 turns silence into -240 dB instead of the logarithm of zero; an amplitude
    // of 0.5 gives about -6 dB.
    return 20 * std::log10(std::max(v, 1e-12));
}

double RmsDb(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    // from and to count interleaved samples. to is clamped to the buffer, and an empty range
    // divides by 1, so it reads as silence.
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return Db(std::sqrt(sum / double(std::max<size_t>(to - from, 1))));
}

double PeakDb(const std::vector<float>& s)
{
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return Db(peak);
}

struct Wav {
    bool loaded = false;
    SDL_AudioSpec spec{};
    std::vector<int16_t> samples;
};

Wav LoadWav(const std::string& path)
{
    Wav w;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // On failure the Wav comes back with loaded false and no samples. Otherwise SDL's buffer is
    // copied byte for byte into 16-bit samples and then freed with SDL_FreeWAV.
    if (!SDL_LoadWAV(path.c_str(), &w.spec, &buffer, &length)) return w;
    w.loaded = true;
    // Halving the byte length is only right for 16-bit audio, which the tests then check through
    // spec.format.
    w.samples.resize(length / 2);
    std::copy(buffer, buffer + length, reinterpret_cast<Uint8*>(w.samples.data()));
    SDL_FreeWAV(buffer);
    return w;
}

// Magnitude spectrum of a zero-padded signal (radix-2 FFT).
std::vector<double> Spectrum(const std::vector<float>& signal, size_t& size)
{
    // The length is rounded up to the next power of two and zero-padded; 100000 samples become
    // 131072. size goes back to the caller so that bin i can be converted to i * rate / size
    // hertz.
    size = 1;
    while (size < signal.size()) size *= 2;
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < signal.size(); ++i) a[i] = signal[i];
    // This is the bit-reversal reordering. j holds i with its bits reversed, updated by carrying
    // from the top bit, and each pair is swapped once because only i < j swaps.
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Iterative butterflies double the transform length each pass, from 2 up to size, with w the
    // root of unity for that length.
    for (size_t len = 2; len <= size; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < size; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    // Only the lower half is kept, because the spectrum of a real signal mirrors about the Nyquist
    // bin.
    std::vector<double> mag(size / 2);
    for (size_t i = 0; i < size / 2; ++i) mag[i] = std::abs(a[i]);
    return mag;
}

// ---- sound effects ---------------------------------------------------------

struct SoundCase {
    int number;
    const char* role;
    int maxMs;
};

// The role names each sound and the limit is its longest allowed length in milliseconds. The file
// read is snd_ followed by 128 plus the number.
const SoundCase kSounds[] = {
    {0, "move", 100},      {1, "rotate", 120},    {2, "land", 300},        {3, "clear pop", 400},
    {4, "garbage land", 300}, {5, "bomb blast", 1200}, {6, "garbage warning", 500}, {7, "difficulty choice", 250},
    {8, "lose jingle", 2500}, {9, "win jingle", 2500}, {10, "bonus sparkle", 800}, {11, "dialog", 500},
    {12, "game start", 1500}, {13, "click", 60},     {14, "stage up", 2000},  {15, "combo", 800},
};

std::string SoundPath(int n)
{
    return kData + "/snd_" + std::to_string(128 + n) + ".wav";
}

TEST(SoundEffects, AreShortCleanMonoPcmTheGameCanLoad)
{
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.role);
        const Wav w = LoadWav(SoundPath(c.number));
        ASSERT_TRUE(w.loaded) << SDL_GetError();
        EXPECT_EQ(w.spec.format, AUDIO_S16LSB);
        EXPECT_EQ(w.spec.channels, 1);
        EXPECT_EQ(w.spec.freq, 44100);
        ASSERT_GT(w.samples.size(), 100u);
        // Multiplying by 1000 before the integer division gives whole milliseconds; 4410 samples
        // make 100 ms.
        EXPECT_LE(w.samples.size() * 1000 / 44100, size_t(c.maxMs));
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        // The peak must stay below -1 dBFS to leave headroom, but above -20 so the sound is not
        // lost.
        EXPECT_LT(Db(peak / 32768.0), -1.0);
        EXPECT_GT(Db(peak / 32768.0), -20.0) << "barely audible";
        // Starting and ending at silence: no click when the sound starts or stops.
        EXPECT_LE(std::abs(int(w.samples.front())), 32);
        EXPECT_LE(std::abs(int(w.samples.back())), 32);
    }
}

TEST(SoundEffects, ClearPopStaysCleanAtTheHighestChainPitch)
{
    // Played at 26/16 of its rate, anything above 16/26 of the Nyquist
    // frequency would fold back as noise.
    const Wav w = LoadWav(SoundPath(3));
    ASSERT_TRUE(w.loaded);
    std::vector<float> signal(w.samples.begin(), w.samples.end());
    size_t size = 0;
    const std::vector<double> mag = Spectrum(signal, size);
    // The limit works out to about 13569 Hz.
    const double limitHz = 22050.0 * 16 / 26;
    double total = 0, above = 0;
    for (size_t i = 0; i < mag.size(); ++i) {
        total += mag[i] * mag[i];
        // The bin's centre frequency is i * 44100 / size, the same conversion Spectrum's size
        // output allows.
        if (double(i) * 44100 / double(size) > limitHz) above += mag[i] * mag[i];
    }
    // Energy above the limit must be under -40 dB of the total, that is less than one
    // ten-thousandth of it.
    EXPECT_LT(10 * std::log10(above / total), -40.0);
}

// ---- music -----------------------------------------------------------------

std::string TunePath(int n)
{
    return kData + "/mod_" + std::to_string(128 + n);
}

std::vector<float> Render(openmpt::module& player, double tempo = 1.0)
{
    // The tempo factor stays set on the player, so a later Render without a tempo argument resets
    // it to 1.
    player.ctl_set_floatingpoint("play.tempo_factor", tempo);
    std::vector<float> out, block(2 * 4096);
    // The read returns frames, not samples. It is zero at the song's end under the player's repeat
    // count, and each frame is two interleaved floats.
    while (size_t got = player.read_interleaved_stereo(44100, 4096, block.data()))
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
    return out;
}

int RestartOrder(const std::vector<char>& xm)
{
    // This reads the little-endian 16-bit restart position from bytes 66 and 67 of the XM header.
    return int(uint8_t(xm[66])) | int(uint8_t(xm[67])) << 8;
}

class Tune : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        bytes_ = ReadAll(TunePath(GetParam()));
        // The size check makes RestartOrder's reads at bytes 66 and 67 safe to run in every test
        // that follows.
        ASSERT_GT(bytes_.size(), 336u);
    }
    std::vector<char> bytes_;
};

TEST_P(Tune, LoadsAsAnXmWithItsOwnInstruments)
{
    openmpt::module player(bytes_);
    EXPECT_EQ(player.get_metadata("type"), "xm");
    EXPECT_EQ(player.get_num_channels(), 12);
    EXPECT_GE(player.get_num_instruments(), 8);
    EXPECT_FALSE(player.get_metadata("title").empty());
    EXPECT_GE(player.get_num_orders(), 5);
}

TEST_P(Tune, PlaysItsIntroOnceThenLoopsAMinuteOrMore)
{
    openmpt::module player(bytes_);
    const double duration = player.get_duration_seconds();
    // Seeking returns the time in seconds of that order's first row, so introEnd is when the loop
    // begins.
    const double introEnd = player.set_position_order_row(RestartOrder(bytes_), 0);
    EXPECT_GT(introEnd, 1.0);
    EXPECT_LT(introEnd, 15.0);
    EXPECT_GE(duration - introEnd, 60.0);

    // One repeat adds the loop once more, from its start.
    player.set_position_seconds(0);
    const std::vector<float> once = Render(player);
    player.set_position_seconds(0);
    // With one repeat the player goes back to the restart order once more, so the extra length
    // should equal duration - introEnd.
    player.set_repeat_count(1);
    const std::vector<float> twice = Render(player);
    // Renders end on a whole block of 4096 frames, hence the tolerance.
    EXPECT_NEAR(double(twice.size() - once.size()) / 2 / 44100, duration - introEnd, 0.1);

    // The loop's first seconds sound the same both times round.
    const size_t first = size_t(introEnd * 44100) * 2, second = size_t(duration * 44100) * 2;
    // first and second are indices into the interleaved buffer at the two loop starts. Two-second
    // windows that start 1 to 7 seconds after each loop start must agree within 1 dB.
    for (int s = 1; s < 8; ++s) {
        const size_t at = size_t(s) * 2 * 44100;
        EXPECT_NEAR(RmsDb(twice, first + at, first + at + 2 * 44100), RmsDb(twice, second + at, second + at + 2 * 44100),
                    1.0)
            << "second " << s << " after the loop point";
    }
}

TEST_P(Tune, SitsAtASteadyLoudnessWithoutClipping)
{
    openmpt::module player(bytes_);
    const double duration = player.get_duration_seconds();
    const std::vector<float> normal = Render(player);
    EXPECT_LT(PeakDb(normal), -1.0);
    const double rms = RmsDb(normal);
    // The whole render's RMS must sit within 2 dB of -18 dBFS.
    EXPECT_NEAR(rms, -18.0, 2.0);
    // Steady from start to end: no stretch of four seconds falls quiet or
    // jumps out, the intro included.
    const size_t window = 4 * 2 * 44100;
    // Each window is four seconds of stereo, 352800 floats. A shorter tail at the end is not
    // measured.
    for (size_t at = 0; at + window <= normal.size(); at += window) {
        const double local = RmsDb(normal, at, at + window);
        // A window may fall up to 6 dB below the whole tune's level but rise only 3 dB above it.
        EXPECT_GT(local, rms - 6.0) << "at " << double(at) / 2 / 44100 << " s";
        EXPECT_LT(local, rms + 3.0) << "at " << double(at) / 2 / 44100 << " s";
    }

    // The quicker tempo of a board in danger shortens the tune in proportion
    // and does not pile notes up into clipping.
    player.set_position_seconds(0);
    const std::vector<float> fast = Render(player, 1.3);
    // At 1.3 times the tempo the length must shrink to duration / 1.3, within 1% of the normal
    // duration.
    EXPECT_NEAR(double(fast.size()) / 2 / 44100, duration / 1.3, duration * 0.01);
    EXPECT_LT(PeakDb(fast), -1.0);
}

// The lead's notes on the beat never rub a semitone against what the pad
// and bass hold at that moment.
TEST_P(Tune, MelodyOnTheBeatAgreesWithTheHarmony)
{
    openmpt::module player(bytes_);
    // Channel 0 is taken as the lead and channels 3 to 6 as the harmony it is checked against.
    const int lead = 0, harmony[] = {3, 4, 5, 6};
    int sounding[12] = {};
    int checked = 0;
    for (int o = 0; o < player.get_num_orders(); ++o) {
        const int p = player.get_order_pattern(o);
        for (int r = 0; r < player.get_pattern_num_rows(p); ++r) {
            for (int c = 0; c < 12; ++c) {
                const int note = player.get_pattern_row_channel_command(p, r, c, openmpt::module::command_note);
                // Values 1 to 120 are pitches and values above 120 end the note. Zero leaves the
                // channel's last note sounding, across rows and orders alike.
                if (note >= 1 && note <= 120) sounding[c] = note;
                if (note > 120) sounding[c] = 0;
            }
            const int melody = player.get_pattern_row_channel_command(p, r, lead, openmpt::module::command_note);
            // Only rows at multiples of 4 that start a lead note are checked.
            if (r % 4 != 0 || melody < 1 || melody > 120) continue;
            for (int c : harmony) {
                if (!sounding[c]) continue;
                // The double modulo keeps the interval from 0 to 11. A lead of 61 against a held
                // 72 gives (-11 % 12 + 12) % 12 = 1, a semitone, which fails.
                const int interval = ((melody - sounding[c]) % 12 + 12) % 12;
                EXPECT_TRUE(interval != 1 && interval != 11)
                    << "order " << o << " row " << r << " lead " << melody << " against channel " << c << " note "
                    << sounding[c];
                ++checked;
            }
        }
    }
    // At least fifty comparisons are required, so a tune whose lead rarely meets the harmony
    // cannot pass without being checked.
    EXPECT_GT(checked, 50);
}

// At 1.3 times the tempo the melody still leaves room between its notes.
TEST_P(Tune, MelodyStaysSingableAtDangerSpeed)
{
    openmpt::module player(bytes_);
    // A row lasts speed ticks of 2.5 / tempo seconds each. At speed 6 and tempo 125 that is 0.12
    // s, or about 0.092 s at 1.3 times. Only the starting speed and tempo are used.
    const double rowSeconds = 2.5 * player.get_current_speed() / player.get_current_tempo() / 1.3;
    std::vector<double> onsets;
    double t = 0;
    for (int o = 0; o < player.get_num_orders(); ++o) {
        const int p = player.get_order_pattern(o);
        for (int r = 0; r < player.get_pattern_num_rows(p); ++r, t += rowSeconds) {
            const int note = player.get_pattern_row_channel_command(p, r, 0, openmpt::module::command_note);
            if (note >= 1 && note <= 120) onsets.push_back(t);
        }
    }
    ASSERT_GT(onsets.size(), 40u);
    size_t most = 0;
    for (size_t i = 0, j = 0; i < onsets.size(); ++i) {
        while (onsets[i] - onsets[j] >= 1.0) ++j;
        most = std::max(most, i - j + 1);
    }
    EXPECT_LE(most, 8u) << "notes in one second";
}

// A second, independent player (xmp) renders the same length and level.
TEST_P(Tune, SecondPlayerRendersItAlike)
{
    const fs::path folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path out = folder / "render.wav";
    // xmp's plain mix (-a 0): its default doubles the level for quiet old
    // modules, which the tunes, mastered for the game's player, do not need.
    const std::string command =
        "xmp -a 0 -q --nocmd -d wav -o '" + out.string() + "' '" + TunePath(GetParam()) + "'";
    // The quotes around both paths keep the shell from splitting them.
    const int status = std::system(command.c_str());
    const Wav w = LoadWav(out.string());
    // The folder is removed before any assertion can end the test, so a failure leaves no render
    // behind.
    fs::remove_all(folder);
    ASSERT_EQ(status, 0) << "xmp is needed: " << command;
    ASSERT_TRUE(w.loaded) << SDL_GetError();
    ASSERT_EQ(w.spec.channels, 2);
    ASSERT_EQ(w.spec.freq, 44100);
    openmpt::module player(bytes_);
    const double seconds = double(w.samples.size()) / 2 / 44100;
    // The two players' lengths may differ by up to 1.5%.
    EXPECT_NEAR(seconds, player.get_duration_seconds(), player.get_duration_seconds() * 0.015);
    const long clipped =
        std::count_if(w.samples.begin(), w.samples.end(), [](int16_t s) { return s >= 32767 || s <= -32768; });
    EXPECT_EQ(clipped, 0);
    std::vector<float> f(w.samples.begin(), w.samples.end());
    // Scaling by 32768 puts xmp's samples on the same -1 to 1 scale as libopenmpt's floats, so the
    // two RMS levels are comparable.
    for (float& v : f) v /= 32768.0f;
    EXPECT_NEAR(RmsDb(f), RmsDb(Render(player)), 4.5) << "a part missing or out of balance in one player";
}

// Every Tune test runs for parameters 0 through 14, and each instance is named after its file.
INSTANTIATE_TEST_SUITE_P(Music, Tune, ::testing::Range(0, kTunes),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "mod_" + std::to_string(128 + info.param);
                         });

TEST(Music, StageTunesRiseInTempoAndTunesMatchInLoudness)
{
    int previous = 0;
    // Loudest starts at -100 and quietest at 0, so the first tune's level replaces at least one of
    // them.
    double quietest = 0, loudest = -100;
    for (int n = 0; n < kTunes; ++n) {
        openmpt::module player(ReadAll(TunePath(n)));
        // The first twelve tunes are the stages. Their starting tempos must rise strictly, and
        // previous ends as the twelfth's tempo.
        if (n < 12) {
            EXPECT_GT(player.get_current_tempo(), previous) << "stage " << n + 1;
            previous = player.get_current_tempo();
        }
        const double rms = RmsDb(Render(player));
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    // The last stage's tempo, sped up by 1.3 for danger, must stay at or under 220.
    EXPECT_LE(previous * 1.3, 220) << "the last stage at danger speed";
    // Every tune's level must lie within 3 dB of every other's.
    EXPECT_LT(loudest - quietest, 3.0);
}

// Every tuned voice plays the pitch of the note it is given.
TEST(Music, InstrumentsPlayInTune)
{
    InstrumentBank bank;
    const Voice voices[] = {Voice::Bell, Voice::Strings, Voice::SynthBass, Voice::SquareLead, Voice::Flute};
    for (Voice v : voices) {
        XmModule m;
        m.channels = 2;
        m.bpm = 125;
        m.instruments.push_back(bank.Make(v, 125));
        SCOPED_TRACE(m.instruments[0].name);
        XmPattern p;
        p.cells.resize(size_t(p.rows * m.channels));
        p.cells[0] = {57 - 11, 1, 0x50, 0, 0};  // A3, 220 Hz
        m.patterns.push_back(p);
        m.orders = {0};
        const std::vector<uint8_t> bytes = EncodeXm(m);
        openmpt::module player(bytes);
        // Three seconds of mono are rendered from the one-note module.
        std::vector<float> mono(3 * 44100);
        player.read(44100, mono.size(), mono.data());
        // The first half second is skipped so the note's onset does not smear the spectrum. 65536
        // is a power of two, so Spectrum adds no padding and its bins are about 0.67 Hz apart.
        std::vector<float> steady(mono.begin() + 22050, mono.begin() + 22050 + 65536);
        size_t size = 0;
        const std::vector<double> mag = Spectrum(steady, size);
        // The first twenty bins, below about 13 Hz, are skipped so an offset or rumble cannot be
        // taken for the peak.
        const size_t peak = size_t(std::max_element(mag.begin() + 20, mag.end()) - mag.begin());
        // The tolerance of 1.5 Hz is a little over two bins.
        EXPECT_NEAR(double(peak) * 44100 / double(size), 220.0, 1.5);
    }
}

// ---- determinism -----------------------------------------------------------

TEST(DataGenerator, WritesTheSameBytesEveryRun)
{
    const fs::path root = MakeTempFolder();
    ASSERT_FALSE(root.empty());
    const fs::path runs[2] = {root / "first", root / "second"};
    // Generating twice into separate folders tests repeatability. Comparing with the built data
    // also checks that the shipped files match this generator.
    for (const fs::path& run : runs) {
        fs::create_directories(run);
        GenerateSounds(run.string());
        GenerateMusic(run.string());
    }
    std::vector<std::string> names;
    // These are sixteen sound files, 128 to 143, one for each entry of kSounds, and fifteen tunes,
    // 128 to 142, one for each of kTunes.
    for (int n = 128; n <= 143; ++n) names.push_back("snd_" + std::to_string(n) + ".wav");
    for (int n = 128; n <= 142; ++n) names.push_back("mod_" + std::to_string(n));
    for (const std::string& name : names) {
        const std::vector<char> a = ReadAll((runs[0] / name).string());
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == ReadAll((runs[1] / name).string())) << name << " differs between runs";
        EXPECT_TRUE(a == ReadAll(kData + "/" + name)) << name << " differs from the built data";
    }
    fs::remove_all(root);
}

}  // namespace
