#pragma once
// Each board's queued pair as it waits: the idle bounce of each candy and
// the pull that slides the pair out when it is taken into play. The view
// draws the window from these.
#include <cstdint>

// nextStage[player][0] at or above this means the pull is running.
const int kPullFirst = 10;

extern int (&nextStage)[2][2];
extern uint32_t (&nextTime)[2][2];
extern int (&pullA)[2], (&pullB)[2];

void RefreshNext(int player);
void PullNext(int player);
void UpdateNext(int player);
