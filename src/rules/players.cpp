/*
 * Binds the names players.h declares to their fields of the one match state, so modules reading
 * grid or role read matchState itself. The file also holds the glow colour table, the board
 * windows and two queries on a board's cells.
 */
#include "rules/players.h"
#include "rules/match.h"

signed char (&grid)[2][kGridAcross][kGridDown] = matchState.grid;
signed char (&suction)[2][kGridAcross][kGridDown] = matchState.suction;
signed char (&charred)[2][kGridAcross][kGridDown] = matchState.charred;
signed char (&glow)[2][kGridAcross][kGridDown] = matchState.glow;

signed char (&nextA)[2] = matchState.nextA;
signed char (&nextB)[2] = matchState.nextB;
signed char (&nextM)[2] = matchState.nextM;
signed char (&nextG)[2] = matchState.nextG;
signed char (&colorA)[2] = matchState.colorA;
signed char (&colorB)[2] = matchState.colorB;
signed char (&blobX)[2] = matchState.blobX;
signed char (&blobY)[2] = matchState.blobY;
signed char (&blobR)[2] = matchState.blobR;
signed char (&blobSpin)[2] = matchState.blobSpin;
signed char (&halfway)[2] = matchState.halfway;
signed char (&speed)[2] = matchState.speed;
signed char (&dropping)[2] = matchState.dropping;
signed char (&magic)[2] = matchState.magic;
signed char (&grenade)[2] = matchState.grenade;
signed char (&anim)[2] = matchState.anim;
signed char (&role)[2] = matchState.role;
signed char (&control)[2] = matchState.control;
int (&chain)[2] = matchState.chain;
int (&blobTime)[2] = matchState.blobTime;
int (&animTime)[2] = matchState.animTime;
int (&shadowDepth)[2] = matchState.shadowDepth;
int (&fadeCharTime)[2] = matchState.fadeCharTime;
int (&boredTime)[2] = matchState.boredTime;
int (&hintTime)[2] = matchState.hintTime;

int& hintGlow = matchState.hintGlow;
int& startTime = matchState.startTime;
int& endTime = matchState.endTime;

// Rows 1 to 7 follow the candy colours and row 8 is the bomb's grey.
const int glowColors[9][3] = {
    {0, 0, 0},
    {13, 26, 31},
    {13, 29, 13},
    {31, 18, 31},
    {31, 14, 18},
    {31, 31, 15},
    {31, 21, 13},
    {30, 22, 30},
    {20, 20, 20},
};

MRect playerWindowZRect;
MRect playerWindowRect[2];

void CheckSettledBoard(int player, BoardFaultReport report)
{
    for (int x = 0; x < kGridAcross; x++) {
        for (int y = 0; y < kGridDown; y++) {
            const int cell = grid[player][x][y];
            // Any other value, a grenade half among them, is reported.
            if (!(cell == kEmpty || IsColor(cell) || cell == kGray))
                report(player, "cell value", x, y, cell);
            // Only the cell directly below is looked at; the bottom row rests on the floor.
            if (y + 1 < kGridDown && cell != kEmpty && grid[player][x][y + 1] == kEmpty)
                report(player, "floating candy", x, y, cell);
            if (charred[player][x][y] != 0 && !IsColor(cell))
                report(player, "scorch mark off a candy", x, y, charred[player][x][y]);
        }
    }
}

int GetRowHeight(int player, int x)
{
    // Scans up from the bottom row and returns the first empty one, so candies in rows 10 to 12
    // give 9. Row 0 is never tested, so a column full up to row 1 also gives 0.
    for (int y = kGridDown - 1; y > 0; y--) {
        if (grid[player][x][y] == kEmpty)
            return y;
    }
    return 0;
}
