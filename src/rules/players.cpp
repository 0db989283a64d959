#include "rules/players.h"

signed char grid[2][kGridAcross][kGridDown];
signed char suction[2][kGridAcross][kGridDown];
signed char charred[2][kGridAcross][kGridDown];
signed char glow[2][kGridAcross][kGridDown];

signed char nextA[2], nextB[2], nextM[2], nextG[2];
signed char colorA[2], colorB[2];
signed char blobX[2], blobY[2], blobR[2], blobSpin[2];
signed char halfway[2], speed[2], dropping[2], magic[2], grenade[2], anim[2];
signed char role[2], control[2];
int chain[2];
int blobTime[2], animTime[2], shadowDepth[2];
int fadeCharTime[2], boredTime[2], hintTime[2];

int hintGlow;
int startTime, endTime;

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
            if (!(cell == kEmpty || IsColor(cell) || cell == kGray))
                report(player, "cell value", x, y, cell);
            if (y + 1 < kGridDown && cell != kEmpty && grid[player][x][y + 1] == kEmpty)
                report(player, "floating candy", x, y, cell);
            if (charred[player][x][y] != 0 && !IsColor(cell))
                report(player, "scorch mark off a candy", x, y, charred[player][x][y]);
        }
    }
}
