#pragma once
// The opponent character's face between the boards.

const int kGlowSteps = 30;

// Tint strength by phase of a glow pulse, rising from 0 and falling back.
extern int glowArray[kGlowSteps];
