#pragma once
// Frame pacing as the game itself sees it: with SUGARQUAKE_FRAME_LOG naming a
// file, every frame shown is written there as a line of two numbers, the time
// it was shown (microseconds on the monotonic clock) and how many rectangles
// of the screen it changed, each second's frames written together. Without
// the variable nothing is written.
void LogShownFrame(int rectangles);
