#pragma once
// Effects beside each board's turn: the hint glow on the candies the falling
// pair could clear with, the blinking of lone candies, and fading scorch marks.

// The steps of a glow's pulse, the hint's as the opponent face's.
const int kGlowSteps = 30;

void ChooseGlowingBlobs(int player);
void ConsiderGlow(int player, int colour, int x, int y);
void GlowBlobs(int player);
void BlinkBored(int player);
void FadeCharred(int player);
