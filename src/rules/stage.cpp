/*
 * Holds a table of every stage's settings, in which rows with picture -1 mark the ends. Alongside
 * it are aliases into matchState for the game's kind and each board's settings. InitCharacter
 * copies one row into a board's settings.
 */
#include "rules/stage.h"
#include "rules/match.h"

// picture, intelligence, zapStyle, openingShape, aiMoveTicks, aiQuickMoveTicks,
// music, speed, faceGlow[0], faceGlow[1], hint
const Character stageTable[kStageCount] = {
    {-1, 0, 0, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, {{0, 0}, {0, 0}}, 0},
    {0, 3, 1, {8, 8, 8, 8, 8, 8}, 13, 9, 0, 25, {{0, 0}, {0, 0}}, 1},
    {1, 6, 2, {10, 9, 8, 8, 9, 10}, 12, 7, 1, 20, {{223, 7}, {0, 0}}, 1},
    {2, 9, 3, {7, 7, 7, 11, 7, 7}, 10, 6, 2, 17, {{0, 0}, {0, 0}}, 0},
    {3, 12, 4, {11, 10, 9, 8, 7, 6}, 8, 5, 3, 13, {{32767, 4}, {16912, 4}}, 0},
    {4, 15, 0, {5, 9, 10, 10, 9, 5}, 7, 4, 4, 10, {{32767, 1}, {0, 0}}, 0},
    {5, 17, 1, {4, 7, 11, 11, 6, 3}, 7, 2, 5, 8, {{14835, 8}, {0, 0}}, 0},
    {6, 18, 2, {7, 9, 10, 10, 9, 7}, 6, 4, 6, 7, {{0, 0}, {0, 0}}, 0},
    {7, 20, 3, {5, 10, 10, 10, 10, 5}, 5, 3, 7, 5, {{9696, 2}, {21151, 3}}, 0},
    {8, 21, 4, {11, 11, 10, 10, 9, 9}, 4, 3, 8, 5, {{32738, 5}, {0, 0}}, 0},
    {9, 22, 0, {11, 7, 11, 7, 11, 7}, 3, 1, 9, 4, {{32356, 5}, {17392, 3}}, 0},
    {10, 23, 1, {11, 11, 11, 11, 11, 11}, 2, 1, 10, 2, {{6337, 1}, {0, 0}}, 0},
    // The heavy glow ramp is chosen by the colour's top bit.
    {11, 24, 2, {11, 11, 11, 11, 11, 11}, 2, 1, 11, 2, {{-1, 7}, {0, 0}}, 0},
    {-1, 0, 0, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, {{0, 0}, {0, 0}}, 0},
    {13, 24, 1, {11, 11, 11, 11, 11, 11}, 10, 5, 0, 30, {{0, 0}, {0, 0}}, 1},
};

int& level = matchState.level;
int& players = matchState.players;
int& credits = matchState.credits;
int& roundsToWin = matchState.roundsToWin;
int (&difficulty)[2] = matchState.difficulty;
Character (&character)[2] = matchState.character;
// Unlike the values above, this is a plain global and not a field of matchState.
bool playerWindowVisible[2] = {true, true};

bool InitCharacter(int player, int index)
{
    character[player] = stageTable[index];
    // The whole row is copied before the check, so an end marker such as index 13, which the solo
    // climb reaches after stage 12, still overwrites the board's settings.
    return character[player].picture != -1;
}
