#pragma once
// The board rules alone, as the match runner plays them: no screen, no
// pictures, no sound device. A clock the test moves tick by tick, a keyboard
// the test presses, and a view that shows nothing but keeps the sounds the
// boards asked for, so a test can read them back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "control/ai.h"
#include "control/control.h"
#include "flow/controllers.h"
#include "flow/stepper.h"
#include "flow/verdicts.h"
#include "headless.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "rules/animation.h"
#include "rules/combo.h"
#include "rules/grays.h"
#include "rules/groups.h"
#include "rules/match.h"
#include "rules/moving.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/requests.h"
#include "rules/score.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/view.h"
#include "rules/weigh.h"
#include "rules/zap.h"

// The sounds a board asked its view for since the last look.
struct Heard {
    std::vector<int> left;    // on the left board's side
    std::vector<int> right;   // on the right board's side
    std::vector<int> centre;  // in the middle
    std::vector<int> steps;   // the pitch step of each sound on a side, in order
};

// The in-between animation a move asked for: a slide's direction, quarter
// turns (negative anticlockwise) and whether it fell.
struct TweakAsked {
    int slide, turns, fall;
    bool operator==(const TweakAsked& other) const
    {
        return slide == other.slide && turns == other.turns && fall == other.fall;
    }
};

// A pair the next window was asked to slide out: the board, and the pair
// queued there at that moment.
struct Pulled {
    int player, a, b;
    bool operator==(const Pulled& other) const
    {
        return player == other.player && a == other.a && b == other.b;
    }
};

// Shows nothing, but hears and keeps the last tweak asked for and the pairs pulled.
class HeardView : public NullView {
public:
    Heard heard;
    TweakAsked tweak = {0, 0, 0};
    std::vector<Pulled> pulled;
    void PairTweakStarted(int, int slide, int turns, int fall) override { tweak = {slide, turns, fall}; }
    void NextPulled(int player) override { pulled.push_back({player, nextA[player], nextB[player]}); }
    void SoundCentred(int which) override { heard.centre.push_back(which); }
    void SoundOnSide(int player, int which, int step) override
    {
        (player == 0 ? heard.left : heard.right).push_back(which);
        heard.steps.push_back(step);
    }
};

class RulesTest : public ::testing::Test {
protected:
    HeardView view;

    void SetUp() override
    {
        UseFakeClock(0);
        SetTick(1000);
        InitGameTickCount();
        boardView = &view;
        InstallBoardControllers();
        ResetBoards();
    }

    void TearDown() override
    {
        static NullView nothingShown;
        boardView = &nothingShown;
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        UseRealClock();
    }

    // What the boards have asked to be heard since the last call.
    Heard Listen()
    {
        Heard heard = view.heard;
        view.heard = Heard{};
        return heard;
    }

    static void ResetBoards()
    {
        std::memset(grid, 0, sizeof grid);
        std::memset(suction, 0, sizeof suction);
        std::memset(charred, 0, sizeof charred);
        std::memset(glow, 0, sizeof glow);
        std::memset(death, 0, sizeof death);
        ClearTickInput();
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
            blobTime[player] = animTime[player] = timeMove[player] = static_cast<int>(GameTickCount());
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

    // Game tick t, whatever the milliseconds-to-ticks rounding does; the
    // boards are in it too, as though every tick up to it had been stepped.
    static void SetTick(uint32_t tick)
    {
        fakeMilliseconds = (tick * 50 + 2) / 3 + 1;
        steppedTick = tick;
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
