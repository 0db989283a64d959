#pragma once
// The falling pair's frames: which sheet column each candy shows at each
// frame of its animation, and where an animation holds or starts over. The
// rules step the frame; the drawing picks the columns.

const int kAnimationStyles = 6;
const int kAnimationFrames = 25;
// Frame values that are not sheet columns: stay on the previous frame, start over.
const unsigned char kAnimationHold = 254;
const unsigned char kAnimationRestart = 255;

// Sheet columns of the falling pair's frames: [style][first, second candy][frame].
extern const unsigned char blobAnimation[kAnimationStyles][2][kAnimationFrames];

// The frame `frame` of style `style` comes to: a counter past a table
// without markers starts it over, a hold keeps the frame before it, a
// restart goes back to the first.
int SettledAnimationFrame(int style, int frame);
// The pair's own animation in `style`, a frame every other tick, in which a
// magic candy goes round the colours; the view draws whatever frame it finds.
void StepPairAnimation(int player, int style);
