/*
 * Draws each player's next-candy window into its own 32 by 72 surface, then copies it to the
 * screen at that player's rectangle. RestartNext resets both candies' bounce and shows the queue.
 * StartPull moves the upper entry of nextStage into the pull range. StepNext, called repeatedly,
 * advances whichever animation is running against MatchTick and redraws only when a step came due.
 * Every frame starts from the window picture (BeginFrame) and ends by copying the finished surface
 * out (EndFrame), so all blob drawing sits between the two.
 */
#include "present/nextwindow.h"

#include "control/control.h"
#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/match.h"
#include "rules/players.h"
#include "rules/random.h"

MRect nextWindowZRect;
MRect nextWindowRect[2];
bool nextWindowVisible[2] = {true, true};
SDL_Surface* nextSurface;
SDL_Surface* nextDrawSurface;
int nextStage[2][2];
uint32_t nextTime[2][2];
int pullA[2], pullB[2];

// Pull stages run from kPullFirst to this value, eight in all, one per entry of the two offset
// tables below; the table step is the stage minus kPullFirst.
static const int kPullLast = 17;
// The bounce's timing is drawn from a stream of the window's own: watching
// never changes what is played.
static uint32_t s_bounceSeed = 1;

static int BounceRandomBefore(int n)
{
    return RandomBeforeFrom(s_bounceSeed, n);
}

// The window picture, and the surface each frame is drawn in.
static const int kNextWidth = 32;
static const int kNextHeight = 72;

// The bounce of an idle candy: plain, squashed one way, plain, the other way.
static const int bounceShape[8] = {0, 17, 0, 18, 0, 17, 0, 18};
// Tops of the outgoing upper candy by pull step; its partner sits 24 below. By step 7 the pair is
// at -66 and -42, so both 24-pixel cells end above the window's top edge.
static const int outgoingOffset[8] = {0, 18, 15, 8, -6, -26, -46, -66};
// Tops of the incoming upper candy: it rises from 66, below the 72-pixel window, and settles at 23
// on step 7, one pixel under the resting top of 22 that ShowNext uses.
static const int incomingOffset[8] = {0, 66, 48, 36, 29, 26, 24, 23};

void InitNext()
{
    nextWindowZRect = {0, 0, kNextHeight, kNextWidth};
    nextWindowRect[0] = nextWindowRect[1] = nextWindowZRect;
    CenterRectOnScreen(&nextWindowRect[0], 0.46, 0.25);
    CenterRectOnScreen(&nextWindowRect[1], 0.54, 0.25);
    nextSurface = LoadRequiredPICT(NextWindowPicture(0), 16, kNextWidth, kNextHeight);
    SDL_Rect size = {0, 0, kNextWidth, kNextHeight};
    nextDrawSurface = SDLU_InitSurface(&size, 16);
}

// One candy with its shadow; `top` is where the candy's cell starts in the window.
static void DrawNextBlob(int top, int colour, int shape)
{
    // The shadow sits 4 pixels down and right of the 24 by 24 candy cell and is drawn first, so
    // the candy covers most of it.
    MRect shadow = {static_cast<int16_t>(top + 4), 8, static_cast<int16_t>(top + 28), 32};
    MRect blob = {static_cast<int16_t>(top), 4, static_cast<int16_t>(top + 24), 28};
    MRect sheet;
    SurfaceDrawShadow(&shadow, colour, shape);
    // The colour is counted from 1; the sheet lookup takes it counted from 0.
    CalcBlobRect(shape, colour - 1, &sheet);
    SurfaceBlitBlob(&sheet, &blob);
}

static void BeginFrame()
{
    // Each frame starts from a clean copy of the window picture, so nothing of the previous frame
    // survives; the surface is then acquired for the blob calls that follow.
    SDL_Rect whole = {0, 0, kNextWidth, kNextHeight};
    SDL_Rect target = whole;
    SDLU_BlitSurface(nextSurface, &whole, nextDrawSurface, &target);
    SDLU_AcquireSurface(nextDrawSurface);
}

static void EndFrame(int player)
{
    // Released before it is copied to the front buffer at this player's window rectangle.
    SDLU_ReleaseSurface(nextDrawSurface);
    SDL_Rect source = {0, 0, kNextWidth, kNextHeight};
    SDL_Rect target;
    SDLU_MRectToSDLRect(&nextWindowRect[player], &target);
    SDLU_BlitFrontSurface(nextDrawSurface, &source, &target);
}

void ShowNext(int player)
{
    // A hidden window, or a seat nobody controls, draws nothing.
    if (!nextWindowVisible[player] || control[player] == kNobodyControl)
        return;

    BeginFrame();
    // A bomb pair (nextG) shows both candies plain; otherwise the upper candy takes its shape from
    // entry 0's bounce and the lower from entry 1's, unless nextM puts the flash shape on the
    // lower one.
    const bool bomb = nextG[player];
    DrawNextBlob(22, nextB[player], bomb ? 0 : bounceShape[nextStage[player][0]]);
    const int lowerShape = bomb ? 0 : nextM[player] ? kFlashShape : bounceShape[nextStage[player][1]];
    DrawNextBlob(46, nextA[player], lowerShape);
    EndFrame(player);
}

void ShowPull(int player)
{
    if (!nextWindowVisible[player])
        return;

    // Meaningful only while nextStage[player][0] lies in the pull range; StepNext calls this for
    // stages 11 to 17, table steps 1 to 7.
    const int step = nextStage[player][0] - kPullFirst;
    // The magic flash follows the queued pair, on the way out as well.
    const int lowerShape = nextM[player] ? kFlashShape : 0;
    BeginFrame();
    // The outgoing pair is the one StartPull copied; the incoming pair is whatever nextA and nextB
    // hold now.
    DrawNextBlob(outgoingOffset[step], pullB[player], 0);
    DrawNextBlob(outgoingOffset[step] + 24, pullA[player], lowerShape);
    DrawNextBlob(incomingOffset[step], nextB[player], 0);
    DrawNextBlob(incomingOffset[step] + 24, nextA[player], lowerShape);
    EndFrame(player);
}

void RestartNext(int player)
{
    // Each candy gets its own random wait of 0 to 59 ticks before its first bounce step.
    const uint32_t now = MatchTick();
    for (int entry = 0; entry < 2; entry++) {
        nextStage[player][entry] = 0;
        nextTime[player][entry] = now + BounceRandomBefore(60);
    }
    ShowNext(player);
}

void StartPull(int player)
{
    // Keeps the pair being replaced and times the pull from now; entry 1 is left alone until
    // RestartNext resets both entries when the pull ends.
    pullA[player] = nextA[player];
    pullB[player] = nextB[player];
    nextStage[player][0] = kPullFirst;
    nextTime[player][0] = MatchTick();
}

void StepNext(int player)
{
    const uint32_t now = MatchTick();

    // During the pull entry 1 does not bounce. One stage passes per call while now is past the due
    // tick, and the due tick moves on by only one, so a late window catches up a stage per call.
    // After stage 17, RestartNext puts the queue back at rest and draws it.
    if (nextStage[player][0] >= kPullFirst) {
        if (now > nextTime[player][0]) {
            nextStage[player][0]++;
            if (nextStage[player][0] > kPullLast) {
                RestartNext(player);
            } else {
                ShowPull(player);
                nextTime[player][0]++;
            }
        }
        return;
    }

    // Each candy steps on its own: a bounce is eight stages two ticks apart, then a rest of 40 to
    // 119 ticks. Due times are added to rather than reset from now, so the rhythm holds when calls
    // come late.
    bool changed = false;
    for (int entry = 0; entry < 2; entry++) {
        if (now > nextTime[player][entry]) {
            nextStage[player][entry]++;
            if (nextStage[player][entry] > 7) {
                nextStage[player][entry] = 0;
                nextTime[player][entry] += 40 + BounceRandomBefore(80);
            } else {
                nextTime[player][entry] += 2;
            }
            changed = true;
        }
    }
    if (changed)
        ShowNext(player);
}
