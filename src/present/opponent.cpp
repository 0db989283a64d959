#include "present/opponent.h"

// 16 × sin²(i × pi / 30), truncated.
int glowArray[kGlowSteps] = {0,  0,  0,  1,  2,  4,  5,  7,  8,  10, 12, 13, 14, 15, 15,
                             16, 15, 15, 14, 13, 11, 10, 8,  7,  5,  3,  2,  1,  0,  0};
