// Sound effects and music as the game calls them, over sound files the tests
// write into a resource folder of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "audiofixtures.h"
#include "platform/SDLU.h"
#include "shell/main.h"

namespace {

const int kSoundFrames = 4410;
// Both tunes are written from TestModule; only kOtherTune's row count differs.
const TestModule kStageTune;          // mod_128
const TestModule kOtherTune = [] {    // mod_129, told apart by its loop length
    TestModule tune;
    tune.rows = 6;
    return tune;
}();

// Sound n is a 441 Hz sine of amplitude 1000 × (n + 1), so every number can be
// told apart by its level.
int SoundAmplitude(int which)
{
    return 1000 * (which + 1);
}

long LoopFrames(const TestModule& tune)
{
    // The loop's length in seconds times the mixer rate, rounded to whole frames.
    return std::lround(LoopSeconds(tune) * kMixerRate);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
        for (int which = 0; which < kNumSounds; which++) {
            // Sound n is written to file snd_(128 + n), so each sound number has its own file.
            const std::string path = folder + "/snd_" + std::to_string(128 + which) + ".wav";
            ASSERT_TRUE(WriteWav(path, kMixerRate, 1, 16, SineWave(441, kMixerRate, kSoundFrames, SoundAmplitude(which))));
        }
        ASSERT_TRUE(WriteTestModule(folder + "/mod_128", kStageTune));
        ASSERT_TRUE(WriteTestModule(folder + "/mod_129", kOtherTune));
        // The trailing slash is kept because the resource path is used as a prefix to file names.
        std::snprintf(sugarquakeResources, kPathSize, "%s/", folder.c_str());
        soundOn = true;
        musicOn = true;
        soundVolume = musicVolume = 100;
        // -1 means no tune chosen yet, so the first ChooseMusic in a test is a change.
        musicSelection = -1;
        musicModule = nullptr;
        musicFast = false;
    }

    void TearDown() override
    {
        // Stops the music, frees every loaded sample and closes the mixer, so the next test starts
        // from nothing loaded.
        ChooseMusic(kNoMusic);
        for (MixerSample*& sample : sound) {
            FreeMixerSample(sample);
            sample = nullptr;
        }
        CloseMixer();
        // The next test picks its own audio driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        RemoveFolder(folder);
    }

    // Starts the sound through SDL's silent dummy device, then lets the test
    // take the device's place and mix by hand.
    void StartSoundAndMixByHand()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InitSound();
        ASSERT_TRUE(soundOn);
        // After InitSound, closing the mixer leaves the samples loaded, and MixFrames alone moves
        // the output forward.
        CloseMixer();
    }

    std::string folder;
};

TEST_F(AudioTest, EachSoundNumberPlaysItsOwnFileCentred)
{
    StartSoundAndMixByHand();
    for (int which = 0; which < kNumSounds; which++) {
        SCOPED_TRACE(which);
        PlayMono(static_cast<short>(which));
        const std::vector<Sint16> out = MixFrames(kSoundFrames);
        // A centred sound is the same on both channels.
        EXPECT_EQ(Channel(out, 0), Channel(out, 1));
        // Centring puts each side at √0.5 of full level: sound 0, at 1000, peaks near 707 on each
        // channel.
        EXPECT_NEAR(PeakLevel(Channel(out, 0)), SoundAmplitude(which) * std::sqrt(0.5), 2.0);
    }
}

TEST_F(AudioTest, ABoardsSoundsPlayOnlyOnItsSide)
{
    StartSoundAndMixByHand();
    for (short player : {0, 1}) {
        SCOPED_TRACE(player);
        PlayStereo(player, kSoundMove);
        const std::vector<Sint16> out = MixFrames(kSoundFrames);
        // Player 0 is heard on channel 0 only, and player 1 on channel 1 only. The other channel
        // stays at zero and the own channel gets the full amplitude.
        EXPECT_EQ(PeakLevel(Channel(out, player == 0 ? 1 : 0)), 0);
        EXPECT_EQ(PeakLevel(Channel(out, player)), SoundAmplitude(kSoundMove));
    }
}

TEST_F(AudioTest, PitchStepsRaiseTheRateBySixteenths)
{
    StartSoundAndMixByHand();
    const std::vector<int> wave = SineWave(441, kMixerRate, kSoundFrames, SoundAmplitude(kSoundZap));
    struct Case {
        short player, step;
    };
    // A chain's third clearing step on the left board; the right board's landing.
    for (const Case& c : {Case{0, 0}, Case{0, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.step);
        PlayStereoFrequency(c.player, kSoundZap, c.step);
        // Ten frames beyond the sound's length ensure that an unpitched sound's whole tail falls
        // inside the mix.
        const std::vector<int> heard = Channel(MixFrames(kSoundFrames + 10), c.player);
        // Step 2 plays 4410 × 16 / 18, about 3920 frames. Step 1 plays 4410 × 16 / 17, about 4151.
        EXPECT_NEAR(SoundingLength(heard), kSoundFrames * 16.0 / (16 + c.step), 2.0);
        // As many cycles in a shorter time: the pitch rises by (16 + step)/16.
        EXPECT_NEAR(ZeroCrossings(heard), ZeroCrossings(wave), 1);
        if (c.step == 0) {
            // At step 0 the samples come out unchanged, frame for frame.
            EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + kSoundFrames), wave);
        }
    }
}

TEST_F(AudioTest, WithSoundOffNothingPlays)
{
    StartSoundAndMixByHand();
    // The soundOn switch is checked at each play call, not at start-up, so sounds go silent
    // without any reload.
    soundOn = false;
    PlayMono(kSoundClick);
    PlayStereo(0, kSoundMove);
    PlayStereoFrequency(1, kSoundZap, 3);
    EXPECT_TRUE(IsSilent(MixFrames(kSoundFrames)));

    soundOn = true;
    PlayMono(kSoundClick);
    EXPECT_FALSE(IsSilent(MixFrames(kSoundFrames)));
}

TEST_F(AudioTest, SoundsOverlapFreely)
{
    StartSoundAndMixByHand();
    PlayStereo(0, kSoundMove);
    // Half the first sound is played before two more copies start on the same frame.
    MixFrames(kSoundFrames / 2);
    PlayStereo(0, kSoundMove);
    PlayStereo(0, kSoundMove);
    const std::vector<int> left = Channel(MixFrames(kSoundFrames), 0);
    // The two later copies end exactly kSoundFrames into this mix, and the first ended halfway
    // through it.
    EXPECT_EQ(SoundingLength(left), kSoundFrames);
    // In the first half all three overlap, so the peak goes above twice a single sound's level.
    EXPECT_GT(PeakLevel(left), 2 * SoundAmplitude(kSoundMove));
}

TEST_F(AudioTest, AMissingSampleIsFatal)
{
    // Sound number 15 is written as snd_143; with that file gone, InitSound exits with code 1 and
    // the message shown.
    std::remove((folder + "/snd_143.wav").c_str());
    unsetenv("DISPLAY");  // the fatal message box would wait for a click
    EXPECT_EXIT(StartSoundAndMixByHand(), ::testing::ExitedWithCode(1), "InitSound: files are missing");
}

// A missing device is this run's condition: the player's switches stay as
// they are (and are saved so), and the run is silent all the same.
TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentAndKeepsTheSwitches)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    InitSound();
    // A failed device leaves soundOn and musicOn as they were.
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(musicOn);
    // No sample is loaded without a device, yet the play calls below still return without sound.
    for (MixerSample* sample : sound)
        EXPECT_EQ(sample, nullptr);

    PlayMono(kSoundClick);
    PlayStereoFrequency(1, kSoundZap, 2);
    EXPECT_TRUE(IsSilent(MixFrames(kMixerRate)));
}

// Returns 0 when the file cannot be opened, so a device file not yet created counts as empty.
long FileSize(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

std::vector<Sint16> ReadFrames(const std::string& path)
{
    std::vector<Sint16> frames(static_cast<size_t>(FileSize(path)) / sizeof(Sint16));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    // Trimmed to the frames fread actually returned, in case the file changed size between the two
    // opens.
    frames.resize(std::fread(frames.data(), sizeof(Sint16), frames.size(), file));
    std::fclose(file);
    return frames;
}

TEST_F(AudioTest, TheDeviceHearsWhatThePlayerHears)
{
    // SDL's disk driver writes the device's output to a file, a little faster
    // than real time.
    const std::string output = folder + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    InitSound();
    ASSERT_TRUE(soundOn);
    PlayStereo(1, kSoundBlast);
    // Wait until well over the sound's length has been written after it started.
    const long wanted = FileSize(output) + 10 * 4 * kSoundFrames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Gives up after 20 seconds. The ASSERT below then fails if too little was written.
    while (FileSize(output) < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The mixer is closed before reading, so the file no longer grows.
    CloseMixer();

    const std::vector<Sint16> written = ReadFrames(output);
    ASSERT_GE(static_cast<long>(written.size() * sizeof(Sint16)), wanted);
    EXPECT_EQ(PeakLevel(Channel(written, 0)), 0);
    // Player 1's sound appears only on channel 1, at its full level.
    EXPECT_EQ(PeakLevel(Channel(written, 1)), SoundAmplitude(kSoundBlast));
    const std::vector<int> wave = SineWave(441, kMixerRate, kSoundFrames, SoundAmplitude(kSoundBlast));
    // The device plays the whole sound, no shorter and no longer than the source wave.
    EXPECT_EQ(SoundingLength(Channel(written, 1)), SoundingLength(wave));
}

// The sound volume scales what the device plays, the sounds already started
// as much as the new ones.
TEST_F(AudioTest, TheDeviceHearsTheSoundVolume)
{
    for (int percent : {0, 50, 100}) {
        SCOPED_TRACE(percent);
        const std::string output = folder + "/device-" + std::to_string(percent) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        soundVolume = 100;
        InitSound();
        PlayStereo(1, kSoundBlast);
        soundVolume = static_cast<uint8_t>(percent);
        ApplySoundVolume();
        const long wanted = FileSize(output) + 10 * 4 * kSoundFrames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FileSize(output) < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CloseMixer();
        // Each pass closes the mixer, frees the samples and shuts down audio, so the next
        // InitSound opens a new disk file.
        for (MixerSample*& sample : sound) {
            FreeMixerSample(sample);
            sample = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);

        const std::vector<Sint16> written = ReadFrames(output);
        ASSERT_GE(static_cast<long>(written.size() * sizeof(Sint16)), wanted);
        // At 50 the peak is half the sound's level, and at 0 it is silence, within one unit of
        // rounding.
        EXPECT_NEAR(PeakLevel(Channel(written, 1)), SoundAmplitude(kSoundBlast) * percent / 100, 1);
    }
    // Restores the volume for the tests that follow.
    soundVolume = 100;
}

class MusicTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartSoundAndMixByHand();
    }

    // The stage tune at full volume, for comparing levels with.
    std::vector<Sint16> FullVolumeStageTune(int frames)
    {
        // Loaded apart from ChooseMusic, so it plays at full level without the music volume or its
        // scaling.
        MixerModule* reference = LoadMixerModule((folder + "/mod_128").c_str());
        PlayMixerModule(reference);
        const std::vector<Sint16> out = MixFrames(frames);
        FreeMixerModule(reference);
        return out;
    }
};

TEST_F(MusicTest, ChosenMusicLoopsAtNormalVolume)
{
    const std::vector<Sint16> full = FullVolumeStageTune(4000);
    ChooseMusic(0);
    EXPECT_EQ(musicSelection, 0);
    const std::vector<Sint16> out = MixFrames(kMixerRate * 2);
    for (size_t i = 0; i < full.size(); i++)
        ASSERT_NEAR(out[i], full[i] * 192 / 256.0, 1.0) << i;
    const std::vector<long> onsets = Onsets(out);
    // Two seconds of mixing hold five starts of the stage tune's loop.
    ASSERT_EQ(onsets.size(), 5u);
    EXPECT_NEAR(onsets[4] - onsets[3], LoopFrames(kStageTune), 2.0);

    ChooseMusic(1);
    EXPECT_EQ(musicSelection, 1);
    const std::vector<long> other = Onsets(MixFrames(kMixerRate));
    ASSERT_GE(other.size(), 2u);
    EXPECT_NEAR(other[1] - other[0], LoopFrames(kOtherTune), 2.0);
}

TEST_F(MusicTest, ChoosingTheSameNumberStartsItOver)
{
    ChooseMusic(0);
    MixFrames(LoopFrames(kStageTune) / 2);
    ChooseMusic(0);
    const std::vector<long> onsets = Onsets(MixFrames(LoopFrames(kStageTune) / 2));
    ASSERT_EQ(onsets.size(), 1u);
    // A start within 50 frames shows the tune went back to its beginning instead of continuing
    // halfway through the loop.
    EXPECT_LT(onsets[0], 50);
}

TEST_F(MusicTest, NumbersWithoutAModuleStopTheMusicAndKeepTheLastSelection)
{
    // mod_130 is missing; 15 and kNoMusic are no music number at all.
    for (short which : {short(2), short(15), kNoMusic}) {
        SCOPED_TRACE(which);
        ChooseMusic(0);
        MixFrames(1000);
        ChooseMusic(which);
        EXPECT_EQ(musicModule, nullptr);
        // The previous selection, 0, is kept even though the tune stopped.
        EXPECT_EQ(musicSelection, 0);
        EXPECT_TRUE(IsSilent(MixFrames(kMixerRate)));
    }
}

TEST_F(MusicTest, MusicOffMutesAtOnceAndOnResumesWhereTheTuneHasGot)
{
    const long loop = LoopFrames(kStageTune);
    ChooseMusic(0);
    MixFrames(loop / 4);
    EnableMusic(false);
    EXPECT_TRUE(IsSilent(MixFrames(loop / 2)));
    EnableMusic(true);
    // The tune went on while muted: the next loop starts where it would have.
    const std::vector<long> onsets = Onsets(MixFrames(loop));
    ASSERT_EQ(onsets.size(), 1u);
    // The tune played a quarter loop, then ran muted for half a loop, so it stood three quarters
    // through. The next start comes after the remaining loop / 4 frames.
    EXPECT_NEAR(onsets[0], loop - loop / 4 - loop / 2, 2.0);
}

TEST_F(MusicTest, TheMusicVolumeScalesThePlayingTuneAtOnce)
{
    const long loop = LoopFrames(kStageTune);
    ChooseMusic(0);
    const int full = PeakLevel(Channel(MixFrames(loop), 0));
    ASSERT_GT(full, 1000);
    for (int percent : {50, 0, 100}) {
        SCOPED_TRACE(percent);
        musicVolume = static_cast<uint8_t>(percent);
        ApplyMusicVolume();
        // Change to the volume takes effect on the tune already playing, with a tolerance of 1%
        // plus one unit.
        EXPECT_NEAR(PeakLevel(Channel(MixFrames(loop), 0)), full * percent / 100.0, full * 0.01 + 1);
    }
}

TEST_F(MusicTest, MusicChosenWhileOffPlaysSilently)
{
    musicOn = false;
    ChooseMusic(0);
    EXPECT_EQ(musicSelection, 0);
    EXPECT_TRUE(IsSilent(MixFrames(LoopFrames(kStageTune))));
    EnableMusic(true);
    EXPECT_FALSE(IsSilent(MixFrames(LoopFrames(kStageTune))));
}

TEST_F(MusicTest, PauseHoldsTheTuneWhereItWas)
{
    const long loop = LoopFrames(kStageTune);
    ChooseMusic(0);
    MixFrames(loop / 4);
    PauseMusic();
    EXPECT_TRUE(IsSilent(MixFrames(loop / 2)));
    ResumeMusic();
    const std::vector<long> onsets = Onsets(MixFrames(loop));
    ASSERT_EQ(onsets.size(), 1u);
    // Pausing held the tune at a quarter through the loop, so the next start comes three quarters
    // of a loop later.
    EXPECT_NEAR(onsets[0], loop - loop / 4, 2.0);
}

// Frames between the starts of two loops, measured after any tempo change has
// taken hold.
long MeasuredLoop()
{
    // The first half second is thrown away so a change of tempo has fully taken hold before
    // measuring.
    MixFrames(kMixerRate / 2);
    const std::vector<long> onsets = Onsets(MixFrames(kMixerRate * 2));
    // 0 when fewer than two loop starts fall within the two seconds.
    return onsets.size() >= 2 ? onsets[1] - onsets[0] : 0;
}

TEST_F(MusicTest, FastMusicShortensTheLoopUntilSlowMusic)
{
    const double loop = LoopFrames(kStageTune);
    ChooseMusic(0);
    FastMusic();
    EXPECT_TRUE(musicFast);
    // Fast music plays the loop in 1 / 1.3 of its normal length, within 1%.
    EXPECT_NEAR(MeasuredLoop(), loop / 1.3, loop * 0.01);
    SlowMusic();
    EXPECT_FALSE(musicFast);
    EXPECT_NEAR(MeasuredLoop(), loop, 2.0);
}

TEST_F(MusicTest, AFastFlagLeftOverKeepsTheNextTuneAtNormalSpeed)
{
    const double loop = LoopFrames(kOtherTune);
    ChooseMusic(0);
    FastMusic();
    ChooseMusic(1);
    // The flag left from the last tune does not speed up the new one.
    EXPECT_NEAR(MeasuredLoop(), loop, 2.0);
    FastMusic();
    // While musicFast is still set, FastMusic does nothing. SlowMusic clears the flag, and then
    // the next FastMusic takes hold.
    EXPECT_NEAR(MeasuredLoop(), loop, 2.0);
    SlowMusic();
    FastMusic();
    EXPECT_NEAR(MeasuredLoop(), loop / 1.3, loop * 0.01);
}

TEST_F(MusicTest, WithoutAModuleTheMusicCallsDoNothing)
{
    ChooseMusic(0);
    ChooseMusic(kNoMusic);
    FastMusic();
    // With no module loaded, FastMusic does not even set the flag.
    EXPECT_FALSE(musicFast);
    EnableMusic(true);
    PauseMusic();
    ResumeMusic();
    EXPECT_TRUE(IsSilent(MixFrames(kMixerRate)));
}

TEST_F(MusicTest, LosingFocusMutesAndRegainingItRestoresOnlyWhenMusicIsOn)
{
    SDL_Event focus = {};
    focus.type = SDL_ACTIVEEVENT;
    // An input-focus event, passed to SDLU_EventFilter as SDL would deliver it.
    focus.active.state = SDL_APPINPUTFOCUS;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        musicOn = on;
        ChooseMusic(0);
        EnableMusic(true);
        focus.active.gain = 0;
        SDLU_EventFilter(&focus);
        EXPECT_TRUE(IsSilent(MixFrames(LoopFrames(kStageTune))));
        focus.active.gain = 1;
        SDLU_EventFilter(&focus);
        // Regaining focus brings the music back only when musicOn is set. With music off it stays
        // silent.
        EXPECT_EQ(IsSilent(MixFrames(LoopFrames(kStageTune))), !on);
    }
}

}  // namespace
