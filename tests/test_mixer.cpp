// The sound layer on its own, mixed by hand with no device open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include <libopenmpt/libopenmpt.h>

#include "audio/mixer.h"
#include "audiofixtures.h"

namespace {

// Each test writes its files into a fresh temporary folder. Every sample and module it loads is
// recorded so that TearDown can free them and remove the folder.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder(); ASSERT_FALSE(folder.empty()); }

    void TearDown() override
    {
        // The mixer is closed before the samples and modules it may still be playing are freed.
        CloseMixer();
        for (MixerSample* sample : samples)
            FreeMixerSample(sample);
        for (MixerModule* module : modules)
            FreeMixerModule(module);
        RemoveFolder(folder);
    }

    // Writes the frames as a WAV file and loads it. The file name is numbered by how many samples
    // were loaded before, so each call gets its own file.
    MixerSample* Sample(const std::vector<int>& frames, int rate = kMixerRate, int channels = 1, int bits = 16)
    {
        const std::string path = folder + "/sample" + std::to_string(samples.size()) + ".wav";
        EXPECT_TRUE(WriteWav(path, rate, channels, bits, frames));
        MixerSample* sample = LoadMixerSample(path.c_str());
        EXPECT_NE(sample, nullptr);
        samples.push_back(sample);
        return sample;
    }

    // Does the same as Sample for a generated module file, named by the count of modules loaded so
    // far.
    MixerModule* Module(const TestModule& spec = TestModule())
    {
        const std::string path = folder + "/module" + std::to_string(modules.size());
        EXPECT_TRUE(WriteTestModule(path, spec));
        MixerModule* module = LoadMixerModule(path.c_str());
        EXPECT_NE(module, nullptr);
        modules.push_back(module);
        return module;
    }

    std::string folder;
    std::vector<MixerSample*> samples;
    std::vector<MixerModule*> modules;
};

TEST_F(MixerTest, PanSplitsAVoiceBetweenTheChannelsAtEqualPower)
{
    struct Case {
        int pan;
        double left;
        double right;
    };
    // Each row keeps left squared plus right squared at 1, so the total power is the same at every
    // pan; at the centre a level of 10000 becomes about 7071 on each side.
    const Case cases[] = {
        {kMixerPanLeft, 1.0, 0.0},
        {kMixerPanCentre, std::sqrt(0.5), std::sqrt(0.5)},
        {kMixerPanRight, 0.0, 1.0},
        {64, std::cos(M_PI / 8), std::sin(M_PI / 8)},
    };
    MixerSample* level = Sample(std::vector<int>(100, 10000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        const int voice = StartVoice(level, false);
        SetVoicePan(voice, c.pan);
        // The output interleaves left and right, so values 20 and 21 are both channels of frame
        // 10, well inside the sound.
        const std::vector<Sint16> out = MixFrames(50);
        EXPECT_NEAR(out[20], 10000 * c.left, 1.0);
        EXPECT_NEAR(out[21], 10000 * c.right, 1.0);
        // Mixes past the remaining 50 frames of the 100-frame sample, so this voice has ended
        // before the next case starts another and the two cannot add up.
        MixFrames(100);
    }
}

TEST_F(MixerTest, AHardPannedVoiceLeavesTheOtherChannelSilent)
{
    MixerSample* sine = Sample(SineWave(441, kMixerRate, 2000, 20000));
    SetVoicePan(StartVoice(sine, false), kMixerPanLeft);
    const std::vector<Sint16> out = MixFrames(3000);
    EXPECT_EQ(PeakLevel(Channel(out, 1)), 0);
    EXPECT_GT(PeakLevel(Channel(out, 0)), 19000);
}

// At full left pan the gain is exactly 1, so at the mixer's own rate the left channel must match
// the written wave value for value.
TEST_F(MixerTest, AVoicePlaysItsSampleUnchangedAtTheSampleRate)
{
    const std::vector<int> wave = SineWave(441, kMixerRate, 1000, 20000);
    MixerSample* sine = Sample(wave);
    const int voice = StartVoice(sine, false);
    EXPECT_EQ(VoiceRate(voice), kMixerRate);
    SetVoicePan(voice, kMixerPanLeft);
    const std::vector<int> left = Channel(MixFrames(1000), 0);
    EXPECT_EQ(left, wave);
}

TEST_F(MixerTest, RateChangesShiftThePitchAndShortenTheSound)
{
    const int frames = 8820;
    const std::vector<int> wave = SineWave(500, kMixerRate, frames, 20000);
    MixerSample* sine = Sample(wave);
    const int original = ZeroCrossings(wave);
    for (int sixteenths : {16, 17, 18, 20, 32}) {
        SCOPED_TRACE(sixteenths);
        // The voice starts paused so that its rate and pan are set before its first frame is
        // mixed.
        const int voice = StartVoice(sine, true);
        SetVoiceRate(voice, kMixerRate * sixteenths / 16);
        EXPECT_EQ(VoiceRate(voice), kMixerRate * sixteenths / 16);
        SetVoicePan(voice, kMixerPanLeft);
        SetVoicePaused(voice, false);
        const std::vector<int> left = Channel(MixFrames(frames + 10), 0);
        const double played = static_cast<double>(SoundingLength(left));
        // At rate kMixerRate times s/16 the voice walks the sample s/16 times as fast, so 8820
        // frames last 8820 times 16/s output frames; at 32 sixteenths that is 4410.
        EXPECT_NEAR(played, frames * 16.0 / sixteenths, 2.0);
        // The same number of cycles in less time: the pitch rises by the ratio.
        const int crossings = ZeroCrossings(left);
        EXPECT_NEAR(crossings, original, 1);
        EXPECT_FALSE(VoiceIsPlaying(voice));
    }
}

TEST_F(MixerTest, ResamplingInterpolatesBetweenFrames)
{
    // Nearest-frame resampling of this sine is off by several percent of its
    // amplitude; linear interpolation stays well under one.
    const int amplitude = 20000;
    MixerSample* sine = Sample(SineWave(1000, kMixerRate, 4410, amplitude));
    const int voice = StartVoice(sine, true);
    SetVoiceRate(voice, kMixerRate * 17 / 16);
    SetVoicePan(voice, kMixerPanLeft);
    SetVoicePaused(voice, false);
    const std::vector<int> left = Channel(MixFrames(4000), 0);
    // Each output frame advances 17/16 of a frame through the sample, so output frame i should
    // hold the sine at sample position i times 17/16. The bound of 0.5% of 20000 is 100.
    const double step = (kMixerRate * 17 / 16) / static_cast<double>(kMixerRate);
    double worst = 0;
    for (size_t i = 0; i < left.size(); i++) {
        const double ideal = amplitude * std::sin(2 * M_PI * 1000 * (i * step) / kMixerRate);
        worst = std::max(worst, std::fabs(left[i] - ideal));
    }
    EXPECT_LT(worst, amplitude * 0.005);
}

TEST_F(MixerTest, VoicesFreeThemselvesAndStaleHandlesDoNothing)
{
    MixerSample* shortSound = Sample(std::vector<int>(100, 5000));
    const int first = StartVoice(shortSound, false);
    EXPECT_TRUE(VoiceIsPlaying(first));
    // A 100-frame voice is still playing after 99 frames and is freed by the mix of its 100th.
    MixFrames(99);
    EXPECT_TRUE(VoiceIsPlaying(first));
    MixFrames(1);
    EXPECT_FALSE(VoiceIsPlaying(first));
    EXPECT_EQ(VoiceRate(first), 0);

    // The freed voice is taken again; the old handle must not reach it.
    const int second = StartVoice(shortSound, false);
    ASSERT_NE(second, kNoVoice);
    EXPECT_NE(second, first);
    // These calls all go to the stale handle. If any reached the new voice it would be panned
    // right, paused or slowed, and the checks below would fail: equal left and right values show
    // it is still centred, and a nonzero value shows it is not paused.
    SetVoicePan(first, kMixerPanRight);
    SetVoicePaused(first, true);
    SetVoiceRate(first, 1000);
    EXPECT_EQ(VoiceRate(second), kMixerRate);
    const std::vector<Sint16> out = MixFrames(10);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_NE(out[0], 0);
}

TEST_F(MixerTest, SixtyFourVoicesOverlapAndASixtyFifthWaitsForOneToEnd)
{
    MixerSample* level = Sample(std::vector<int>(200, 100));
    std::set<int> handles;
    for (int i = 0; i < kMixerVoices; i++) {
        const int voice = StartVoice(level, false);
        ASSERT_NE(voice, kNoVoice);
        SetVoicePan(voice, kMixerPanLeft);
        handles.insert(voice);
    }
    // All kMixerVoices handles are distinct, and with every voice busy the next start is refused.
    EXPECT_EQ(handles.size(), static_cast<size_t>(kMixerVoices));
    EXPECT_EQ(StartVoice(level, false), kNoVoice);

    const std::vector<Sint16> out = MixFrames(200);
    // Every voice is panned left, so the left value is the plain sum of the levels and the right
    // is 0. After 200 frames every voice has ended, so a new start succeeds again.
    EXPECT_EQ(out[0], 100 * kMixerVoices);
    EXPECT_EQ(out[1], 0);
    EXPECT_NE(StartVoice(level, false), kNoVoice);
}

TEST_F(MixerTest, LoudOverlapsClipInsteadOfWrappingAround)
{
    MixerSample* loud = Sample(std::vector<int>(50, 30000));
    MixerSample* quiet = Sample(std::vector<int>(50, -30000));
    for (int i = 0; i < 4; i++)
        SetVoicePan(StartVoice(loud, false), kMixerPanLeft);
    for (int i = 0; i < 4; i++)
        SetVoicePan(StartVoice(quiet, false), kMixerPanRight);
    const std::vector<Sint16> out = MixFrames(10);
    // Four voices of 30000 sum to 120000, which is held at 32767 rather than wrapping; the four of
    // -30000 sum to -120000 and are held at -32768.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
}

TEST_F(MixerTest, AVoiceStartedPausedWaitsWithoutLosingItsStart)
{
    const std::vector<int> wave = SineWave(441, kMixerRate, 500, 20000);
    MixerSample* sine = Sample(wave);
    const int voice = StartVoice(sine, true);
    SetVoicePan(voice, kMixerPanLeft);
    // A paused voice adds nothing yet still counts as playing. Once unpaused, it plays the wave
    // from its first frame.
    EXPECT_TRUE(IsSilent(MixFrames(2000)));
    EXPECT_TRUE(VoiceIsPlaying(voice));
    SetVoicePaused(voice, false);
    EXPECT_EQ(Channel(MixFrames(500), 0), wave);
}

TEST_F(MixerTest, FreeingAPlayingSampleSilencesItsVoices)
{
    MixerSample* level = Sample(std::vector<int>(1000, 1000));
    const int voice = StartVoice(level, false);
    MixFrames(10);
    FreeMixerSample(level);
    // The vector is cleared so that TearDown does not free this sample a second time.
    samples.clear();
    EXPECT_FALSE(VoiceIsPlaying(voice));
    EXPECT_TRUE(IsSilent(MixFrames(100)));
}

TEST_F(MixerTest, SamplesOfOtherWavLayoutsLoadAsMonoAtTheirOwnRate)
{
    struct Case {
        int rate, channels, bits;
    };
    for (const Case& c : {Case{22050, 1, 16}, Case{11025, 1, 8}, Case{44100, 2, 16}}) {
        SCOPED_TRACE(c.rate);
        // A stereo file is given 100 frames as 200 interleaved values. After loading, each layout
        // plays 100 frames at its own rate, which stretches to 100 times kMixerRate / rate output
        // frames, and its positive level stays positive through the conversion.
        MixerSample* sample = Sample(std::vector<int>(static_cast<size_t>(100 * c.channels), 64), c.rate, c.channels, c.bits);
        ASSERT_NE(sample, nullptr);
        const int voice = StartVoice(sample, false);
        EXPECT_EQ(VoiceRate(voice), c.rate);
        SetVoicePan(voice, kMixerPanLeft);
        const std::vector<int> left = Channel(MixFrames(1000), 0);
        EXPECT_NEAR(SoundingLength(left), 100.0 * kMixerRate / c.rate, 2.0);
        EXPECT_GT(left[0], 0);
    }
}

TEST_F(MixerTest, UnreadableFilesLoadNothing)
{
    const std::string missing = folder + "/missing";
    const std::string garbage = folder + "/garbage";
    const std::string empty = folder + "/empty";
    ASSERT_TRUE(audiofixtures::WriteBytes(garbage, std::vector<uint8_t>(3000, 0x5A)));
    ASSERT_TRUE(audiofixtures::WriteBytes(empty, {}));
    // A missing path, 3000 bytes of filler, an empty file and the folder itself are each rejected
    // by both loaders.
    for (const std::string& path : {missing, garbage, empty, folder}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadMixerSample(path.c_str()), nullptr);
        EXPECT_EQ(LoadMixerModule(path.c_str()), nullptr);
    }
    EXPECT_EQ(StartVoice(nullptr, false), kNoVoice);
}

// Each case damages one field of a good 16-bit mono PCM file.
TEST_F(MixerTest, SamplesWhoseHeaderDoesNotAddUpLoadNothing)
{
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"IMA ADPCM with block align 0", 20, {0x11, 0, 1, 0, 0x22, 0x56, 0, 0, 0x5C, 0x2B, 0, 0, 0, 0, 4, 0}},
        {"no channels", 22, {0, 0}},
        {"seven channels", 22, {7, 0}},
        {"rate 0", 24, {0, 0, 0, 0}},
        {"byte rate that is not rate times block align", 28, {1, 0, 0, 0}},
        {"block align 0", 32, {0, 0}},
        {"12-bit samples", 34, {12, 0}},
        {"data longer than the file", 40, {0xF0, 0xFF, 0xFF, 0x7F}},
        {"no format chunk before the data", 12, {'j', 'u', 'n', 'k'}},
        {"not a RIFF file", 0, {'R', 'I', 'F', 'X'}},
    };
    const std::string good = folder + "/good.wav";
    ASSERT_TRUE(WriteWav(good, 22050, 1, 16, std::vector<int>(200, 300)));
    FILE* file = std::fopen(good.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Reads up to 1000 bytes and shrinks the buffer to the count actually read; a header plus 200
    // 16-bit frames fits.
    std::vector<uint8_t> original(1000);
    original.resize(std::fread(original.data(), 1, original.size(), file));
    std::fclose(file);
    MixerSample* control = LoadMixerSample(good.c_str());
    ASSERT_NE(control, nullptr) << "the undamaged file loads";
    // Loading the undamaged file first shows that each failure below comes from the overwritten
    // bytes alone.
    samples.push_back(control);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the good file, so no damage carries over into the
        // next case.
        std::vector<uint8_t> damaged = original;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<long>(c.offset));
        const std::string path = folder + "/damaged.wav";
        ASSERT_TRUE(audiofixtures::WriteBytes(path, damaged));
        EXPECT_EQ(LoadMixerSample(path.c_str()), nullptr);
    }
}

// An endless device or a huge file is read only as far as any real module could reach.
TEST_F(MixerTest, AModuleThatNeverEndsLoadsNothing)
{
    const std::string huge = folder + "/huge";
    FILE* file = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Seeking 64 MiB past the start and writing one byte makes a file of that size without writing
    // the gap; /dev/zero has no end at all.
    ASSERT_EQ(std::fseek(file, 64L * 1024 * 1024, SEEK_SET), 0);
    ASSERT_EQ(std::fputc(0, file), 0);
    std::fclose(file);
    for (const std::string& path : {std::string("/dev/zero"), huge}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadMixerModule(path.c_str()), nullptr);
    }
}

TEST_F(MixerTest, AModuleLoopsForeverAtItsOwnTempo)
{
    const TestModule spec;
    MixerModule* module = Module(spec);
    SetMixerModuleLooping(module, true);
    PlayMixerModule(module);
    // Two seconds of looped output must hold five note onsets, the first at frame 0 and each later
    // one a loop length after the last, within 2 frames.
    const std::vector<long> onsets = Onsets(MixFrames(kMixerRate * 2));
    ASSERT_EQ(onsets.size(), 5u);
    EXPECT_EQ(onsets[0], 0);
    for (size_t i = 1; i < onsets.size(); i++)
        EXPECT_NEAR(onsets[i] - onsets[i - 1], LoopSeconds(spec) * kMixerRate, 2.0);
}

TEST_F(MixerTest, AModuleThatDoesNotLoopEndsInSilence)
{
    const TestModule spec;
    MixerModule* module = Module(spec);
    SetMixerModuleLooping(module, false);
    PlayMixerModule(module);
    // Without looping, the tune sounds once and then stays silent for the rest of the two seconds.
    EXPECT_EQ(Onsets(MixFrames(kMixerRate * 2)).size(), 1u);
}

TEST_F(MixerTest, TheTempoFactorShortensTheLoopInProportion)
{
    const TestModule spec;
    MixerModule* module = Module(spec);
    SetMixerModuleLooping(module, true);
    PlayMixerModule(module);
    SetMixerModuleSpeed(module, 1.3);
    std::vector<long> onsets = Onsets(MixFrames(kMixerRate * 2));
    ASSERT_GE(onsets.size(), 3u);
    // At speed 1.3 a loop takes 1/1.3 of its length; the allowed error is 1% of the normal loop.
    EXPECT_NEAR(onsets[2] - onsets[1], LoopSeconds(spec) / 1.3 * kMixerRate, LoopSeconds(spec) * kMixerRate * 0.01);

    SetMixerModuleSpeed(module, 1.0);
    // A loop's worth of frames is mixed at normal speed before onsets are measured again, and the
    // gaps must be back to a full loop within 2 frames.
    MixFrames(static_cast<int>(LoopSeconds(spec) * kMixerRate));
    onsets = Onsets(MixFrames(kMixerRate * 2));
    ASSERT_GE(onsets.size(), 2u);
    EXPECT_NEAR(onsets[1] - onsets[0], LoopSeconds(spec) * kMixerRate, 2.0);
}

// The frames libopenmpt renders of a module played once, to its end.
long LengthAsLibopenmptRendersIt(const std::string& path)
{
    // Reads the whole file and renders it directly with libopenmpt at the mixer's rate, in blocks
    // of 4096 stereo frames until a read returns none. It returns 0 if libopenmpt cannot load the
    // file.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                               nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                               nullptr, nullptr);
    if (module == nullptr)
        return 0;
    std::vector<float> block(4096 * 2);
    long length = 0;
    while (const size_t read = openmpt_module_read_interleaved_float_stereo(module, kMixerRate, 4096, block.data()))
        length += static_cast<long>(read);
    openmpt_module_destroy(module);
    return length;
}

// The music is rendered ahead of the callbacks: however the output is cut
// into callbacks, the same tune comes out, to its last frame when it ends.
TEST_F(MixerTest, MusicComesOutTheSameInCallbacksOfAnySize)
{
    TestModule busy;
    busy.notesOnEveryRow = true;
    busy.sampleLoops = true;
    // One loop's frames; the total covers two loops and 1000 frames more, so the looping case
    // wraps at least twice.
    const int length = static_cast<int>(LoopSeconds(busy) * kMixerRate);
    const int total = length * 2 + 1000;
    for (const bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "looping" : "ending");
        MixerModule* first = Module(busy);
        SetMixerModuleLooping(first, looping);
        PlayMixerModule(first);
        const std::vector<Sint16> whole = MixFrames(total);

        MixerModule* second = Module(busy);
        SetMixerModuleLooping(second, looping);
        PlayMixerModule(second);
        std::vector<Sint16> pieces;
        const int sizes[] = {1, 333, 1024, 4095, 4097, 5000};
        for (int done = 0, i = 0; done < total; i++) {
            // The sizes cycle through 1, 333, 1024, 4095, 4097 and 5000 frames, and the last piece
            // is cut to what remains of the total.
            const int size = std::min(sizes[i % 6], total - done);
            const std::vector<Sint16> piece = MixFrames(size);
            pieces.insert(pieces.end(), piece.begin(), piece.end());
            done += size;
        }
        ASSERT_EQ(pieces, whole);

        const auto frames = [&](long from, long count) {
            return std::vector<Sint16>(whole.begin() + from * 2, whole.begin() + (from + count) * 2);
        };
        if (looping) {
            EXPECT_FALSE(IsSilent(frames(total - length / 2, length / 2)));
        } else {
            // The file just written for the second copy is found by the same numbering that Module
            // uses; both copies come from one spec.
            const long end = LengthAsLibopenmptRendersIt(folder + "/module" + std::to_string(modules.size() - 1));
            ASSERT_GT(end, 400);
            ASSERT_LT(end, total);
            // The last 400 frames before libopenmpt's end still sound, and every frame from that
            // end onward is silent, so the music stops neither early nor late.
            EXPECT_FALSE(IsSilent(frames(end - 400, 400)));
            EXPECT_TRUE(IsSilent(frames(end, total - end)));
        }
    }
}

TEST_F(MixerTest, MasterVolumeScalesTheModuleFromSilenceToFull)
{
    MixerModule* full = Module();
    SetMixerModuleVolume(full, kMixerVolumeMax);
    PlayMixerModule(full);
    const std::vector<Sint16> reference = MixFrames(4000);
    ASSERT_GT(PeakLevel(Channel(reference, 0)), 1000);

    for (int volume : {192, 64, 0}) {
        SCOPED_TRACE(volume);
        MixerModule* module = Module();
        SetMixerModuleVolume(module, volume);
        PlayMixerModule(module);
        const std::vector<Sint16> out = MixFrames(4000);
        for (size_t i = 0; i < out.size(); i++)
            ASSERT_NEAR(out[i], reference[i] * volume / 256.0, 1.0) << i;
    }
}

TEST_F(MixerTest, APausedModuleHoldsItsPlace)
{
    const TestModule spec;
    const long loop = static_cast<long>(LoopSeconds(spec) * kMixerRate);
    MixerModule* module = Module(spec);
    SetMixerModuleLooping(module, true);
    PlayMixerModule(module);
    // The module is paused halfway through a loop and then mixed for a further third of a loop,
    // which must be silent.
    MixFrames(loop / 2);
    SetMixerModulePaused(module, true);
    EXPECT_TRUE(IsSilent(MixFrames(loop / 3)));
    SetMixerModulePaused(module, false);
    const std::vector<long> onsets = Onsets(MixFrames(loop));
    ASSERT_EQ(onsets.size(), 1u);
    // Once resumed, the next onset comes after the remaining half loop, so the pause neither
    // advanced nor reset the tune.
    EXPECT_NEAR(onsets[0], loop / 2, 2.0);
}

TEST_F(MixerTest, PlayingAnotherModuleTakesTheOnesPlace)
{
    TestModule slow;
    slow.bpm = 100;
    MixerModule* first = Module();
    MixerModule* second = Module(slow);
    SetMixerModuleLooping(first, true);
    SetMixerModuleLooping(second, true);
    PlayMixerModule(first);
    MixFrames(1000);
    PlayMixerModule(second);
    // After the switch only the slower module's onsets appear, spaced by its own loop length.
    const std::vector<long> onsets = Onsets(MixFrames(kMixerRate));
    ASSERT_GE(onsets.size(), 2u);
    // At 100 BPM a tick is not a whole number of frames; libopenmpt rounds each.
    EXPECT_NEAR(onsets[1] - onsets[0], LoopSeconds(slow) * kMixerRate, 24.0);
    StopMixerModule(second);
    // Stopping the current module leaves nothing playing.
    EXPECT_TRUE(IsSilent(MixFrames(kMixerRate)));
}

}  // namespace
