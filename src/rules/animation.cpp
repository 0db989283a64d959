#include "rules/animation.h"

#include <cstdint>

#include "rules/match.h"
#include "rules/players.h"

// Frames past an end marker are 0. The second candy's markers stand at the
// same frames as the first's, which is the row the frame is settled by.
const unsigned char blobAnimation[kAnimationStyles][2][kAnimationFrames] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 255},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
    {{0, 17, 0, 18, 0, 17, 0, 18, 0, 254},
     {0, 17, 0, 18, 0, 17, 0, 18, 0, 254}},
    {{24, 24, 24, 24, 25, 25, 25, 25, 255},
     {24, 24, 24, 24, 25, 25, 25, 25, 255}},
    {{0, 1, 2, 255},
     {0, 1, 2, 255}},
    {{3, 1, 5, 0, 4, 2, 255},
     {3, 1, 5, 0, 4, 2, 255}},
    {{0}, {0}},
};

int SettledAnimationFrame(int style, int frame)
{
    const unsigned char* frames = blobAnimation[style][0];
    if (frame < 0 || frame >= kAnimationFrames)
        frame = 0;
    if (frames[frame] == kAnimationHold)
        frame--;
    if (frames[frame] == kAnimationRestart)
        frame = 0;
    return frame;
}

void StepPairAnimation(int player, int style)
{
    if (MatchTick() < static_cast<uint32_t>(animTime[player]))
        return;
    animTime[player] += 2;
    anim[player] = static_cast<signed char>(
        SettledAnimationFrame(grenade[player] ? style + 3 : style, anim[player] + 1));
    if (magic[player])
        colorA[player] = static_cast<signed char>(colorA[player] % kLastColor + 1);
}
