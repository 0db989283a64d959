#pragma once
// A headless game table for the board rules: blank pictures in place of the
// artwork, a clock the test moves tick by tick, a keyboard the test presses,
// and the sound effects turned into numbers the test can read back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/fmodsoundfx.h"
#include "audio/mixer.h"
#include "control/ai.h"
#include "control/control.h"
#include "flow/level.h"
#include "flow/verdicts.h"
#include "headless.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "present/chaincount.h"
#include "present/graymonitor.h"
#include "present/hiscore.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/scorewindow.h"
#include "present/tweak.h"
#include "present/zapshow.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "rules/grays.h"
#include "rules/moving.h"
#include "rules/next.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/requests.h"
#include "rules/score.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/zap.h"
#include "shell/main.h"

// The sounds the board rules play. Each is a steady level of its own bit, so
// the mixed output says which of them sound at once, and on which side.
inline const std::vector<int>& WatchedSounds()
{
    static const std::vector<int> watched = {kSoundMove,      kSoundRotate,  kSoundLand,
                                             kSoundBlast,     kSoundBonusItem, kSoundStageUp,
                                             kSoundZap,       kSoundGrayFall,  kSoundGrayLand};
    return watched;
}

const int kSoundUnit = 64;
const int kSoundLength = 4410;

inline int SoundLevel(int which)
{
    for (size_t i = 0; i < WatchedSounds().size(); i++) {
        if (WatchedSounds()[i] == which)
            return kSoundUnit << i;
    }
    return 0;
}

// A mono 16-bit WAV holding one steady level.
inline bool WriteSteadyWav(const std::string& path, int frames, int level)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    auto put = [file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++)
            std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    std::fputs("RIFF", file);
    put(36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kMixerRate, 4);
    put(kMixerRate * 2, 4);
    put(2, 2);
    put(16, 2);
    std::fputs("data", file);
    put(dataBytes, 4);
    for (int i = 0; i < frames; i++)
        put(static_cast<uint32_t>(level) & 0xFFFF, 2);
    return std::fclose(file) == 0;
}

// Frames from the first to the last non-zero one, plus one.
inline long SoundingFrames(const std::vector<Sint16>& stereo, int channel)
{
    long first = -1, last = -1;
    for (size_t frame = 0; frame * 2 < stereo.size(); frame++) {
        if (stereo[frame * 2 + channel] != 0) {
            if (first < 0)
                first = static_cast<long>(frame);
            last = static_cast<long>(frame);
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

struct Heard {
    std::vector<int> left;    // sounds panned hard left
    std::vector<int> right;   // sounds panned hard right
    std::vector<int> centre;  // sounds played in the middle
    long length;             // frames the left or right channel sounds
};

class BoardTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        UseFakeClock(0);
        SetTick(1000);
        InitGameTickCount();
        InstallGameBoards();
        MakeBlankPictures();
        MakeBlankFont();
        InitBlitter();
        InitPlayerWorlds();
        InitTweak();
        InitPlayers();
        InitGrayMonitors();
        InitOpponent();
        MakeSounds();
        ResetBoards();
    }

    void TearDown() override
    {
        for (MixerSample*& sample : sound) {
            FreeMixerSample(sample);
            sample = nullptr;
        }
        CloseMixer();
        for (SDL_Surface** surface : {&boardSurface[0], &boardSurface[1], &blobSurface, &maskSurface,
                                      &charMaskSurface, &blastSurface, &blastMaskSurface, &nextSurface,
                                      &nextDrawSurface, &scoreSurface, &numberSurface, &numberMaskSurface,
                                      &playerSurface[0], &playerSurface[1], &playerSpriteSurface[0],
                                      &playerSpriteSurface[1], &smallGrayDrawSurface, &opponentSurface,
                                      &opponentMaskSurface, &opponentDrawSurface, &backdropSurface,
                                      &blankFont.surface, &frontSurface}) {
            SDL_FreeSurface(*surface);
            *surface = nullptr;
        }
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        UseRealClock();
        SDL_Quit();
        RemoveFolder(folder);
    }

    static SDL_Surface* Blank(int width, int height, int depth)
    {
        SDL_Rect size = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
        return SDLU_InitSurface(&size, depth);
    }

    static void MakeBlankPictures()
    {
        boardSurface[0] = Blank(144, 288, 16);
        boardSurface[1] = Blank(144, 288, 16);
        blobSurface = Blank(28 * 24, 11 * 24, 16);
        maskSurface = Blank(28 * 24, 11 * 24, 1);
        charMaskSurface = Blank(28 * 24, 11 * 24, 1);
        blastSurface = Blank(72, 72 * 14, 16);
        blastMaskSurface = Blank(72, 72 * 14, 16);
        nextSurface = Blank(32, 72, 16);
        nextDrawSurface = Blank(32, 72, 16);
        scoreSurface = Blank(144, 32, 16);
        numberSurface = Blank(41 * 16, 32, 16);
        numberMaskSurface = Blank(41 * 16, 32, 1);
        backdropSurface = Blank(640, 480, 16);
    }

    // Glyphs without ink, every character kGlyphWidth pixels wide, for the
    // floating score and the round-end displays.
    static constexpr int kGlyphWidth = 8;
    static inline DuroveziFont blankFont;

    static void MakeBlankFont()
    {
        blankFont.surface = Blank(256 * kGlyphWidth, 16, 8);
        for (int code = 0; code < 256; code++) {
            blankFont.width[code] = kGlyphWidth;
            blankFont.across[code] = code * kGlyphWidth;
        }
        zapFont = zapOutline = victoryFont = chainFont = &blankFont;
    }

    void MakeSounds()
    {
        folder = MakeTemporaryFolder();
        ASSERT_FALSE(folder.empty());
        for (int which = 0; which < kNumSounds; which++) {
            const std::string path = folder + "/snd_" + std::to_string(128 + which) + ".wav";
            ASSERT_TRUE(WriteSteadyWav(path, kSoundLength, SoundLevel(which)));
        }
        std::snprintf(sugarquakeResources, kPathSize, "%s/", folder.c_str());
        soundOn = true;
        InitSound();
        ASSERT_TRUE(soundOn);
        // The test mixes by hand from here on.
        CloseMixer();
    }

    // What has been played since the last call, read from the mixed output.
    static Heard Listen()
    {
        std::vector<Sint16> mixed(kSoundLength * 2 * 2);
        MixOutput(mixed.data(), kSoundLength * 2);
        Heard heard;
        // Only centred sounds give both channels the same level, at the
        // equal-power pan's cos 45 degrees.
        if (mixed[0] == mixed[1] && mixed[0] != 0) {
            heard.centre = Decode(static_cast<int>(std::lround(mixed[0] / std::sqrt(0.5))));
        } else {
            heard.left = Decode(mixed[0]);
            heard.right = Decode(mixed[1]);
        }
        heard.length = std::max(SoundingFrames(mixed, 0), SoundingFrames(mixed, 1));
        return heard;
    }

    static std::vector<int> Decode(int level)
    {
        const int units = static_cast<int>(std::lround(std::abs(level) / double(kSoundUnit)));
        std::vector<int> found;
        for (size_t i = 0; i < WatchedSounds().size(); i++) {
            if (units & (1 << i))
                found.push_back(WatchedSounds()[i]);
        }
        return found;
    }

    static void ResetBoards()
    {
        std::memset(grid, 0, sizeof grid);
        std::memset(suction, 0, sizeof suction);
        std::memset(charred, 0, sizeof charred);
        std::memset(glow, 0, sizeof glow);
        std::memset(death, 0, sizeof death);
        std::memset(hitKey, 0, sizeof hitKey);
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        InitGrays();
        for (int player = 0; player < 2; player++) {
            character[player] = Character{};
            role[player] = kIdle;
            control[player] = kPlayerControl;
            nextA[player] = 1;
            nextB[player] = 2;
            nextM[player] = nextG[player] = 0;
            magic[player] = grenade[player] = 0;
            halfway[player] = dropping[player] = anim[player] = blobSpin[player] = 0;
            score[player] = displayedScore[player] = 0;
            scoreTime[player] = 0;
            character[player].speed = 20;
            xTweak[player] = yTweak[player] = rTweak[player] = 0;
            blobTime[player] = animTime[player] = timeMove[player] = static_cast<int>(GameTickCount());
            nextStage[player][0] = nextStage[player][1] = 0;
            nextTime[player][0] = nextTime[player][1] = GameTickCount() + 100000;
            grenadeFrame[player] = 15;
            emotions[player] = 0;
            lockGrays[player] = 0;
            difficulty[player] = 90;
            chain[player] = 1;
            zapIteration[player] = 0;
            // As the last, empty scan of a turn leaves the floating score.
            zapScoreFrame[player] = 0;
            zapScorePt[player].v = 0;
            potentialCombo[player].points = 0;
        }
        startTime = endTime = static_cast<int>(GameTickCount());
        level = 1;
        players = 1;
        numPieces = 5;
        for (int i = 0; i < 7; i++)
            pieceMap[i] = i + 1;
        randomSeed[0] = randomSeed[1] = 7;
        pieceCount[0] = pieceCount[1] = 0;
        grenadeTimer[0] = grenadeTimer[1] = 40;
        // What an earlier case's handlers asked for and nobody carried out.
        Request request;
        while (TakeRequest(&request)) {
        }
    }

    // Paints every sheet cell with a word that names its colour and shape,
    // and opens every mask, so a drawn frame tells what was drawn where.
    static void PaintSheet()
    {
        for (int y = 0; y < blobSurface->h; y++) {
            for (int x = 0; x < blobSurface->w; x++)
                SetWordAt(blobSurface, x, y, static_cast<Uint16>(((y / 24 + 1) << 5) | (x / 24)));
        }
        for (SDL_Surface* mask : {maskSurface, charMaskSurface})
            std::memset(mask->pixels, 0xFF, static_cast<size_t>(mask->pitch) * mask->h);
    }

    struct Drawn {
        int colour, shape;
        bool operator==(const Drawn& other) const { return colour == other.colour && shape == other.shape; }
    };

    static Drawn DrawnAt(const SDL_Surface* surface, int x, int y)
    {
        const Uint16 word = WordAt(surface, x, y);
        return {word >> 5, word & 31};
    }

    // Game tick t, whatever the milliseconds-to-ticks rounding does.
    static void SetTick(uint32_t tick)
    {
        fakeMilliseconds = (tick * 50 + 2) / 3 + 1;
    }

    static void Advance(uint32_t ticks)
    {
        SetTick(MTickCount() + ticks);
    }

    // One pass of the main loop per tick.
    static void Run(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; i++) {
            Advance(1);
            CheckKeys();
            HandlePlayers();
        }
    }

    static void Press(SDLKey key, bool down = true)
    {
        SDL_GetKeyState(nullptr)[key] = down ? 1 : 0;
    }

    // A pair of colours a (the pivot) and b, placed with candy A at (x, y) in orientation r, falling.
    static void PutPair(int player, int x, int y, int r, int a = 1, int b = 2)
    {
        blobX[player] = static_cast<signed char>(x);
        blobY[player] = static_cast<signed char>(y);
        blobR[player] = static_cast<signed char>(r);
        colorA[player] = static_cast<signed char>(a);
        colorB[player] = static_cast<signed char>(b);
        halfway[player] = 0;
        blobSpin[player] = 0;
        role[player] = kFalling;
        speed[player] = 20;
        blobTime[player] = animTime[player] = static_cast<int>(GameTickCount());
    }

    // Fills the cells of one column from the given row down to the floor.
    static void FillColumn(int player, int x, int fromRow, int colour)
    {
        for (int y = fromRow; y < kGridDown; y++)
            grid[player][x][y] = static_cast<signed char>(colour);
    }
};
