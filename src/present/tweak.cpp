#include "present/tweak.h"

#include <cmath>

#include "rules/players.h"

int xTweak[2];
int xDirection[2];
int yTweak[2];
int rTweak[2];
int tweakOffsetX[4][11];
int tweakOffsetY[4][11];

static const int kSlideOffset[6] = {0, -1, -2, -3, -6, -12};
static const int kSwingAngle[11] = {0, 5, 10, 30, 50, 70, 90, 110, 130, 150, 170};

void InitTweak()
{
    const double radiansPerDegree = 0.017453292519943334;
    for (int r = 0; r < 2; r++) {
        for (int k = 0; k < 11; k++) {
            const double theta = (90 * r - kSwingAngle[k]) * radiansPerDegree;
            tweakOffsetX[r][k] = static_cast<int>(std::floor(std::cos(theta) * 24 + 0.5));
            tweakOffsetY[r][k] = static_cast<int>(std::floor(std::sin(theta) * 24 + 0.5));
            tweakOffsetX[r + 2][k] = -tweakOffsetX[r][k];
            tweakOffsetY[r + 2][k] = -tweakOffsetY[r][k];
        }
    }
}

void TweakFirstBlob(int player, MRect* rect)
{
    if (xTweak[player] > 0)
        OffsetMRect(rect, xDirection[player] * kSlideOffset[xTweak[player]], 0);
    if (yTweak[player] > 0)
        OffsetMRect(rect, 0, kSlideOffset[yTweak[player]]);
}

void TweakSecondBlob(int player, MRect* rect)
{
    OffsetMRect(rect, tweakOffsetX[blobR[player]][rTweak[player]], tweakOffsetY[blobR[player]][rTweak[player]]);
}
