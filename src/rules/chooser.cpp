/*
 * Runs the difficulty chooser on the board cells themselves. InitDifficulty puts a pointer pair on
 * kChooserRow at the column of each player's last difficulty and walls the row's two ends with
 * gray marker cells. ChooseDifficulty then steps that pair each tick until kChooserTicks pass,
 * removes the markers and copies the chosen column's entry into the player's settings, with all
 * drawing and sound going through boardView.
 */
#include "rules/chooser.h"

#include "rules/grays.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/sound_numbers.h"
#include "rules/stage.h"
#include "rules/animation.h"
#include "rules/controller.h"
#include "rules/view.h"

// What each column of the difficulty chooser gives the player who ends on it;
// columns 0 and 5 hold the end markers and cannot be reached.
struct DifficultyChoice {
    char digit;
    int difficulty;
    int speed;
    int waitingGarbage;
    int tweakSet;
};

// Indexed by the pointer's column: ending on column 3, for example, gives difficulty 90, speed 7,
// 10 garbage waiting and no hint.
static const DifficultyChoice difficultyColumn[kGridAcross] = {
    {'\0', 0, 0, 0, 0},  {'1', 50, 15, 0, 0},  {'2', 70, 9, 0, 0},
    {'3', 90, 7, 10, 1}, {'4', 110, 4, 20, 2}, {'\0', 0, 0, 0, 0},
};

static const signed char kLeftEndMarker = 25;
static const signed char kRightEndMarker = 26;

char ChooserDigit(int column)
{
    return difficultyColumn[column].digit;
}

// A difficulty found in no column, such as one never chosen, puts the pointer on column 3.
static int ColumnOfDifficulty(int value)
{
    for (int column = 1; column <= 4; column++) {
        if (difficultyColumn[column].difficulty == value)
            return column;
    }
    return 3;
}

// The markers are gray cells told apart by their suction value, which also keeps BlinkGrays from
// blinking them as garbage.
static void SetEndMarker(int player, int column, signed char marker)
{
    grid[player][column][kChooserRow] = kGray;
    suction[player][column][kChooserRow] = marker;
    charred[player][column][kChooserRow] = 0;
}

void InitDifficulty()
{
    const int now = static_cast<int>(MatchTick());
    for (int player = 0; player < 2; player++) {
        role[player] = kChooseDifficulty;
        colorA[player] = static_cast<signed char>(1 + RandomBefore(7));
        colorB[player] = kEmpty;
        magic[player] = grenade[player] = 0;
        blobX[player] = static_cast<signed char>(ColumnOfDifficulty(difficulty[player]));
        blobY[player] = kChooserRow;
        blobR[player] = 3;
        // Nor does the chooser keep the pace of the pair before it: played
        // again from its file, the round begins without one.
        speed[player] = dropping[player] = 0;
        blobTime[player] = now + kChooserTicks;
        // animTime equal to now lets the first StepPairAnimation advance at once.
        animTime[player] = now;
        shadowDepth[player] = 6;
        SetEndMarker(player, 0, kLeftEndMarker);
        SetEndMarker(player, kGridAcross - 1, kRightEndMarker);
        boardView->ChooserOpened(player);
    }
}

void ChooseDifficulty(int player)
{
    const int column = blobX[player];
    ControlStep(player);
    if (blobX[player] != column) {
        anim[player] = 0;
        boardView->ChooserPointed(player, column, blobX[player]);
    }

    // Read after ControlStep, so the pair animates in the style of the column it now stands on.
    const DifficultyChoice& choice = difficultyColumn[blobX[player]];
    StepPairAnimation(player, choice.tweakSet);
    boardView->PairTweakStep(player, choice.tweakSet);

    if (MatchTick() < static_cast<uint32_t>(blobTime[player]))
        return;

    // end takes 0 and then kGridAcross - 1, clearing just the two marker cells.
    for (int end = 0; end < kGridAcross; end += kGridAcross - 1)
        grid[player][end][kChooserRow] = suction[player][end][kChooserRow] = kEmpty;
    boardView->ChooserClosed(player);

    difficulty[player] = choice.difficulty;
    character[player].speed = static_cast<int16_t>(choice.speed);
    lockGrays[player] = unallocatedGrays[player] = choice.waitingGarbage;
    // Only the columns that start with no garbage keep the hint.
    character[player].hint = choice.waitingGarbage == 0;

    role[player] = kWaitingForOther;
    boardView->SoundOnSide(player, kSoundChoose, player);
}
