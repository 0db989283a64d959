/*
 * A gtest fixture that runs the board rules with SDL on its dummy video and audio drivers. Blank
 * surfaces stand in for the artwork, and each sound effect is a WAV file of one steady level.
 * SetUp builds on RulesTest in a fixed order, from the video mode through pictures, font, worlds
 * and players to the sounds, and ends with a board reset. TearDown releases the samples, the mixer
 * and each surface before SDL quits and the sound folder is deleted. PaintSheet and DrawnAt let a
 * test read back which sheet cell was drawn at a given pixel.
 */
#pragma once
// The board rules as the player sees and hears them: the rules' table with
// a dummy screen, blank pictures in place of the artwork and the game's own
// view drawing on them, and sound effects made of steady levels.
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
#include "flow/controllers.h"
#include "flow/level.h"
#include "flow/verdicts.h"
#include "headless.h"
#include "rulesfixture.h"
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

// Index i gives 64 << i, from 64 up to 16384. All nine together sum to 32704, still inside a
// 16-bit sample. Sounds that are not watched get level 0 and are written as silent files.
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
    // Mono 16-bit at the mixer's rate: two bytes a frame, a byte rate of kMixerRate * 2 and a
    // block align of 2.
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

class BoardTest : public RulesTest {
protected:
    std::string folder;

    void SetUp() override
    {
        // The drivers are set before SDL_Init reads them, so no real window or sound device is
        // opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        RulesTest::SetUp();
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
        // Each surface is freed and set to null, so the next test's SetUp starts from null
        // pointers.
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
        // The parent tears down before SDL quits, and the sound folder is removed last.
        RulesTest::TearDown();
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
        // The blob sheet is 28 cells across and 11 down, 24 pixels each, the grid PaintSheet
        // divides by; the masks are 1-bit.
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
        // Glyph code c starts at x = c * 8, so 'A' (65) starts at 520.
        blankFont.surface = Blank(256 * kGlyphWidth, 16, 8);
        for (int code = 0; code < 256; code++) {
            blankFont.width[code] = kGlyphWidth;
            blankFont.across[code] = code * kGlyphWidth;
        }
        // Five font pointers share the one inkless font.
        zapFont = zapOutline = victoryFont = chainFont = bannerFont = &blankFont;
    }

    void MakeSounds()
    {
        folder = MakeTemporaryFolder();
        ASSERT_FALSE(folder.empty());
        for (int which = 0; which < kNumSounds; which++) {
            // Sound k is written as snd_<128 + k>.wav, so sound 0 is snd_128.wav.
            const std::string path = folder + "/snd_" + std::to_string(128 + which) + ".wav";
            ASSERT_TRUE(WriteSteadyWav(path, kSoundLength, SoundLevel(which)));
        }
        // The resource path gets a trailing slash, so file names can follow it directly.
        std::snprintf(sugarquakeResources, kPathSize, "%s/", folder.c_str());
        soundOn = true;
        InitSound();
        // Checks that loading the sounds left sound switched on.
        ASSERT_TRUE(soundOn);
        // The test mixes by hand from here on.
        CloseMixer();
    }

    // Paints every sheet cell with a word that names its colour and shape,
    // and opens every mask, so a drawn frame tells what was drawn where.
    static void PaintSheet()
    {
        // The cell at row r, column c gets the word ((r + 1) << 5) | c, so row 2, column 5 gives
        // 101. Columns up to 27 fit the five low bits, and colour starts at 1, so an untouched
        // zero pixel reads as colour 0.
        for (int y = 0; y < blobSurface->h; y++) {
            for (int x = 0; x < blobSurface->w; x++)
                SetWordAt(blobSurface, x, y, static_cast<Uint16>(((y / 24 + 1) << 5) | (x / 24)));
        }
        // All-ones masks let every pixel through.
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
        // Splits the word back apart: 101 gives colour 3, shape 5.
        return {word >> 5, word & 31};
    }

    static void ResetBoards()
    {
        RulesTest::ResetBoards();
        for (int player = 0; player < 2; player++) {
            xTweak[player] = yTweak[player] = rTweak[player] = 0;
            // The next window rests, drawing nothing over what a test looks at.
            nextStage[player][0] = nextStage[player][1] = 0;
            // The next window is timed 100000 ticks ahead of now.
            nextTime[player][0] = nextTime[player][1] = GameTickCount() + 100000;
        }
    }
};
