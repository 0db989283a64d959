#pragma once
// Matching, clearing and chains: the clearing countdowns and the bomb blast.
#include "platform/MTypes.h"
#include "rules/players.h"

extern signed char death[2][kGridAcross][kGridDown];
extern int zapIteration[2];
extern int grenadeFrame[2];
extern MRect grenadeRect[2];
