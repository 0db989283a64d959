/*
 * Animates the opponent's face in a 64-pixel square window. InitOpponent builds the surfaces and
 * glow ramps once; BeginOpponent loads face n's frame strip and masks and restarts every timer.
 * UpdateOpponent, called repeatedly, advances whichever of four timers (mood, panic flash, two
 * glow layers) the game tick has passed, and recomposes the face only if one did. Composing copies
 * the current frame from the strip, tints it through mask rows for active glows and the panic
 * flash, and sends the result to the screen. OpponentChatter and OpponentPissed switch the mood
 * and make it due at once.
 */
#include "present/opponent.h"

#include <cmath>

#include "control/control.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/random.h"
#include "rules/stage.h"

SDL_Surface* opponentSurface = nullptr;
SDL_Surface* opponentMaskSurface = nullptr;
SDL_Surface* opponentDrawSurface = nullptr;
MRect opponentWindowZRect;
MRect opponentWindowRect;

int opponentMood;
int opponentFrame;
uint32_t opponentTime;
uint32_t glowTime[2];
int glowFrame[2];
uint32_t panicTime;
int panicFrame;

int heavyGlowArray[kGlowSteps];
int glowArray[kGlowSteps];
int lightGlowArray[kGlowSteps];

namespace {

const int kFaceSize = 64;
// The strip holds 15 frames side by side; the mask surface has three rows of them: row 0 for the
// panic flash, rows 1 and 2 for glow layers 0 and 1.
const int kFaceFrames = 15;

enum {
    kMoodResting = 0,
    kMoodGlance = 1,
    kMoodBlinkClosing = 2,
    kMoodBlinkClosed = 3,
    kMoodBlinkOpening = 4,
    kMoodTalking = 5,
    kMoodTalkingOther = 6,
    kMoodAnnoyed = 7
};

// Absolute frame numbers, not offsets within an emotion's row.
const int kTalkingFrame = 5;
const int kTalkingOtherFrame = 6;
const int kAnnoyedFrame = 7;

// Panic wears the worried row; only the flash tells the two apart.
const int kEmotionRow[4] = {0, 1, 2, 1};

// The moods that always show one frame for a fixed time, then move on; a
// blink's frames stand in the row of the current emotion.
struct Beat {
    int mood;
    bool onEmotionRow;
    int frame;
    int ticks;
    int next;
};
const Beat kBeats[] = {
    {kMoodBlinkClosing, true, 3, 3, kMoodBlinkClosed},
    {kMoodBlinkClosed, true, 4, 3, kMoodBlinkOpening},
    {kMoodBlinkOpening, true, 3, 3, kMoodResting},
    {kMoodTalking, false, kTalkingFrame, 8, kMoodTalkingOther},
    {kMoodTalkingOther, false, kTalkingOtherFrame, 8, kMoodTalking},
    {kMoodAnnoyed, false, kAnnoyedFrame, 60, kMoodResting},
};

// Rectangle of frame `frame` in row maskRow, in MRect order top, left, bottom, right; frame 3 of
// row 1 has left 192 and top 64.
MRect FrameRect(int frame, int maskRow)
{
    const int16_t left = static_cast<int16_t>(kFaceSize * frame);
    const int16_t top = static_cast<int16_t>(kFaceSize * maskRow);
    return {top, left, static_cast<int16_t>(top + kFaceSize), static_cast<int16_t>(left + kFaceSize)};
}

// Each entry is peak times sin squared of i pi over kGlowSteps: 0 at step 0, the peak halfway,
// falling back toward 0. A cycling frame index therefore pulses smoothly, and frame 0 means no
// tint.
void BuildRamp(int* ramp, double peak)
{
    for (int i = 0; i < kGlowSteps; i++) {
        const double s = std::sin(i * 3.1415926535898 / kGlowSteps);
        ramp[i] = static_cast<int>(peak * s * s);
    }
}

// Moves the face on by one mood and says when the next one is due.
void StepMood()
{
    // Each emotion owns five frames starting at row: 0 resting, 1 and 2 glances, 3 half-closed and
    // 4 closed eyes. The & 3 keeps the index inside kEmotionRow; emotion 3 shares row 5 with
    // emotion 1.
    const int row = 5 * kEmotionRow[emotions[1] & 3];
    switch (opponentMood) {
    case kMoodResting:
        opponentFrame = row;
        // The resting frame holds 60 to 239 ticks, then the face either glances or starts a blink.
        opponentTime += 60 + ViewRandomBefore(180);
        opponentMood = 1 + ViewRandomBefore(2);
        break;
    case kMoodGlance:
        opponentFrame = row + 1 + ViewRandomBefore(2);
        opponentTime += 40 + ViewRandomBefore(60);
        opponentMood = kMoodResting;
        break;
    default:
        for (const Beat& beat : kBeats) {
            if (beat.mood == opponentMood) {
                opponentFrame = beat.frame + (beat.onEmotionRow ? row : 0);
                // Due times are added to, not taken from the current tick, so a late update keeps
                // the schedule. Talking alternates frames 5 and 6 every 8 ticks until
                // OpponentChatter(0) puts the face at rest.
                opponentTime += beat.ticks;
                opponentMood = beat.next;
                break;
            }
        }
        break;
    }
}

void ComposeFace()
{
    // The face is built off screen and copied to the window in one blit, so no half-drawn face
    // shows.
    SDLU_AcquireSurface(opponentDrawSurface);

    MRect frame = FrameRect(opponentFrame, 0);
    SDL_Rect from, to;
    SDLU_BlitSurface(opponentSurface, SDLU_MRectToSDLRect(&frame, &from), opponentDrawSurface,
                     SDLU_MRectToSDLRect(&opponentWindowZRect, &to));

    for (int layer = 0; layer < 2; layer++) {
        if (glowFrame[layer] == 0)
            continue;
        // The glow colour packs three 5-bit channels in bits 10 to 14, 5 to 9 and 0 to 4; a
        // negative value picks the heavy ramp while the low bits still give the colour.
        const int colour = character[1].faceGlow[layer].color;
        const MRect mask = FrameRect(opponentFrame, layer + 1);
        const int weight = colour < 0 ? heavyGlowArray[glowFrame[layer]] : lightGlowArray[glowFrame[layer]];
        SurfaceBlitColor(opponentMaskSurface, opponentDrawSurface, &mask, &opponentWindowZRect, (colour >> 10) & 31,
                         (colour >> 5) & 31, colour & 31, weight);
    }

    // The flash tints through the frame's row-0 mask with a fixed colour whenever panicFrame is
    // off the ramp's zero step.
    if (panicFrame != 0)
        SurfaceBlitColor(opponentMaskSurface, opponentDrawSurface, &frame, &opponentWindowZRect, 31, 31, 22,
                         glowArray[panicFrame]);

    SDLU_ReleaseSurface(opponentDrawSurface);
    SDLU_BlitFrontSurface(opponentDrawSurface, SDLU_MRectToSDLRect(&opponentWindowZRect, &from),
                          SDLU_MRectToSDLRect(&opponentWindowRect, &to));
}

}  // namespace

void InitOpponent()
{
    SDL_Rect face = {0, 0, kFaceSize, kFaceSize};
    SDL_Rect strip = {0, 0, kFaceSize * kFaceFrames, kFaceSize};
    SDL_Rect masks = {0, 0, kFaceSize * kFaceFrames, kFaceSize * 3};
    opponentDrawSurface = SDLU_InitSurface(&face, 16);
    opponentSurface = SDLU_InitSurface(&strip, 16);
    opponentMaskSurface = SDLU_InitSurface(&masks, 1);

    opponentWindowZRect = {0, 0, kFaceSize, kFaceSize};
    opponentWindowRect = opponentWindowZRect;
    CenterRectOnScreen(&opponentWindowRect, 0.5, 0.5);

    opponentMood = kMoodResting;

    // Peaks of the three ramps; the panic flash uses the middle one.
    BuildRamp(heavyGlowArray, 24);
    BuildRamp(glowArray, 16);
    BuildRamp(lightGlowArray, 12);
}

void BeginOpponent(int n)
{
    DrawPICTInSurface(opponentSurface, FacePicture(n));
    DrawPICTInSurface(opponentMaskSurface, FaceMaskPicture(n));

    // All four timers restart at the current tick, so each comes due on the first update after the
    // tick moves on.
    const uint32_t now = GameTickCount();
    opponentTime = panicTime = glowTime[0] = glowTime[1] = now;
    glowFrame[0] = glowFrame[1] = 0;
    opponentMood = kMoodResting;
}

void UpdateOpponent()
{
    bool draw = false;

    // The test is strict: a timer set to the current tick comes due only once the game tick has
    // moved past it. At most one mood step is taken per call.
    if (opponentTime < GameTickCount()) {
        StepMood();
        draw = true;
    }

    if (panicTime < GameTickCount()) {
        panicTime += 2;
        // The flash advances every 2 ticks while the right board's emotion is panic; otherwise its
        // frame is held at 0.
        if (emotions[1] == kEmotionPanic) {
            panicFrame = (panicFrame + 1) % kGlowSteps;
            draw = true;
        } else {
            panicFrame = 0;
        }
    }

    for (int layer = 0; layer < 2; layer++) {
        if (glowTime[layer] < GameTickCount()) {
            const CharacterGlow& glowLayer = character[1].faceGlow[layer];
            // Each glow layer runs on its character's own period; a layer whose colour is 0 stays
            // off.
            glowTime[layer] += glowLayer.ticks;
            if (glowLayer.color != 0) {
                glowFrame[layer] = (glowFrame[layer] + 1) % kGlowSteps;
                draw = true;
            } else {
                glowFrame[layer] = 0;
            }
        }
    }

    if (draw)
        ComposeFace();
}

void DrawFrozenOpponent()
{
    // The plain frame goes straight from the strip to the screen, without glow or flash and
    // without touching any timer.
    MRect frame = FrameRect(opponentFrame, 0);
    SDL_Rect from, to;
    SDLU_BlitFrontSurface(opponentSurface, SDLU_MRectToSDLRect(&frame, &from),
                          SDLU_MRectToSDLRect(&opponentWindowRect, &to));
}

void OpponentChatter(signed char talk)
{
    // Only 0 (stop, back to rest) and 1 (start talking) are taken; any other value leaves the face
    // as it is.
    if (talk != 0 && talk != 1)
        return;
    opponentMood = talk == 1 ? kMoodTalking : kMoodResting;
    opponentTime = GameTickCount();
}

void OpponentPissed()
{
    // Shows frame 7 for 60 ticks from the next update, then returns to rest.
    opponentMood = kMoodAnnoyed;
    opponentTime = GameTickCount();
}
