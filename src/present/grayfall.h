#pragma once
// Garbage as the player sees it fall: the stacks dropping onto a board on
// its sprite layer, and the landed columns squeezing and springing back.

// The stack of `count` garbage candies of column x with its lower edge at
// board y `bottom`.
void EraseFallingStack(int player, int x, int bottom, int count);
void DrawFallingStack(int player, int x, int bottom, int count);

// One frame of every bouncing column with its splash, its garbage at blink frame `blink`.
void DrawBouncingColumns(int player, int blink);
