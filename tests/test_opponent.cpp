// The opponent's face: its ramps, the mood table and its timing, talking and
// annoyance, the glow layers and the trouble flash, and the frozen clock.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "control/control.h"
#include "flow/level.h"
#include "headless.h"
#include "pictures.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/opponent.h"
#include "rules/random.h"

namespace {

// Stage 3 names the picture files 5003 and 5103, which SetUp writes before BeginOpponent(kStage)
// runs.
const int kStage = 3;

// Frame f is painted in one flat colour that names it; channels are
// multiples of 8 so the loader's dither cannot change them.
int FrameRed(int frame) { return frame + 1; }
const int kFrameGreen = 10;
const int kFrameBlue = 20;

// Packs 5-bit red, green and blue into 15 bits; frame 10 gives (11 << 10) | (10 << 5) | 20 =
// 0x2D54.
Uint16 FrameColour(int frame)
{
    return static_cast<Uint16>((FrameRed(frame) << 10) | (kFrameGreen << 5) | kFrameBlue);
}

// One channel of a tint toward colour at weight/32.
int Tinted(int channel, int colour, int weight)
{
    // Weight 0 keeps the channel and weight 32 would give the colour; at weight 16, channel 11
    // toward 31 gives (11*16 + 31*16) >> 5 = 21.
    return (channel * (32 - weight) + colour * weight) >> 5;
}

// All three channels of the frame's flat colour are tinted with the same weight, as a glow layer
// or the flash should draw them.
Uint16 TintedFrame(int frame, int r, int g, int b, int weight)
{
    return static_cast<Uint16>((Tinted(FrameRed(frame), r, weight) << 10) | (Tinted(kFrameGreen, g, weight) << 5) |
                               Tinted(kFrameBlue, b, weight));
}

class Face : public ResourceFolderTest {
protected:
    void SetUp() override
    {
        ResourceFolderTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        // A 640 by 480 screen with 16-bit pixels; OnScreen turns these pixels back into the 15-bit
        // form used here.
        frontSurface = SDLU_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
        // The clock is fake and set to tick 500 before the game tick count starts, so the
        // deadlines below can be checked exactly in ticks.
        UseFakeClock(0);
        SetTick(500);
        InitGameTickCount();
        // The pictures are written before InitOpponent and BeginOpponent run.
        WriteFacePictures();

        InitOpponent();
        // Both glow layers get colour 0, which StageWithoutGlowNeverTints shows leaves both glow
        // frames at 0 and the face untinted.
        character[1].faceGlow[0] = {0, 4};
        character[1].faceGlow[1] = {0, 4};
        emotions[1] = kEmotionCalm;
        BeginOpponent(kStage);
    }

    void TearDown() override
    {
        // Each surface is freed and its pointer cleared, so nothing is left over for the next
        // test's SetUp.
        for (SDL_Surface** surface : {&opponentSurface, &opponentMaskSurface, &opponentDrawSurface, &frontSurface}) {
            SDL_FreeSurface(*surface);
            *surface = nullptr;
        }
        UseRealClock();
        SDL_Quit();
        ResourceFolderTest::TearDown();
    }

    // Faces in their colours; the flash mask covers whole frames, glow layer 0
    // only the left half of each frame, glow layer 1 the right half.
    void WriteFacePictures()
    {
        RGBPicture faces = MakeRGBPicture(960, 64);
        GreyPicture masks = MakeGreyPicture(960, 192);
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 960; x++) {
                // Channels are written as 8 times their 5-bit value, so dropping the low three
                // bits gives FrameRed(x / 64), 10 and 20 back; 960 pixels make 15 frames of 64.
                faces.Set(x, y, static_cast<uint8_t>(8 * FrameRed(x / 64)), 8 * kFrameGreen, 8 * kFrameBlue);
                const bool leftHalf = x % 64 < 32;
                masks.Set(x, y, 0);
                // In each 64-row band, 0 marks the pixels that band's layer may tint and 255 keeps
                // them out: band 0 is all 0, band 1 is 0 on the left half and band 2 on the right.
                masks.Set(x, y + 64, leftHalf ? 0 : 255);
                masks.Set(x, y + 128, leftHalf ? 255 : 0);
            }
        }
        WritePNG(PictureFile(folder, 5000 + kStage, ".png"), faces);
        WritePNG(PictureFile(folder, 5100 + kStage, ".png"), masks);
    }

    // A tick is 50/3 milliseconds, 60 to the second; tick 500 becomes (25000 + 2) / 3 + 1 = 8335
    // ms, a little past the tick's start at about 8333.3.
    static void SetTick(uint32_t tick) { fakeMilliseconds = (tick * 50 + 2) / 3 + 1; }
    static uint32_t Now() { return GameTickCount(); }

    // Moves the clock on by the given ticks, one face update per tick.
    static void Run(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; i++) {
            // The step is taken from MTickCount rather than Now, so the clock keeps moving while
            // the game tick count is frozen, as FrozenClockStopsTheFace needs.
            SetTick(MTickCount() + 1);
            UpdateOpponent();
        }
    }

    // The frame shown at every tick of the given run.
    static std::vector<int> FramesOver(uint32_t ticks)
    {
        std::vector<int> frames;
        for (uint32_t i = 0; i < ticks; i++) {
            Run(1);
            frames.push_back(opponentFrame);
        }
        return frames;
    }

    // The face as it stands on the screen, converted back to 15 bits.
    static Uint16 OnScreen(int x, int y)
    {
        const Uint16 pixel = WordAt(frontSurface, opponentWindowRect.left + x, opponentWindowRect.top + y);
        // The screen pixel has six bits of green; shifting the upper bits right by one drops
        // green's lowest bit, so a 5-6-5 word becomes the 5-5-5 form that FrameColour builds.
        return static_cast<Uint16>((pixel & 0x1F) | ((pixel >> 1) & 0x7FE0));
    }
};

}  // namespace

TEST_F(Face, RampsRiseAndFallOverThirtySteps)
{
    // Each ramp climbs from 0 to its peak at step 15 (24, 16 and 12) and falls back within the 30
    // steps.
    const std::vector<int> heavy = {0, 0, 1, 2, 3, 6, 8, 10, 13, 15, 18, 20, 21, 22, 23,
                                    24, 23, 22, 21, 20, 17, 15, 13, 10, 8, 5, 3, 2, 1, 0};
    const std::vector<int> normal = {0, 0, 0, 1, 2, 4, 5, 7, 8, 10, 12, 13, 14, 15, 15,
                                     16, 15, 15, 14, 13, 11, 10, 8, 7, 5, 3, 2, 1, 0, 0};
    const std::vector<int> light = {0, 0, 0, 1, 1, 3, 4, 5, 6, 7, 9, 10, 10, 11, 11,
                                    12, 11, 11, 10, 10, 8, 7, 6, 5, 4, 2, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<int>(heavyGlowArray, heavyGlowArray + kGlowSteps), heavy);
    EXPECT_EQ(std::vector<int>(glowArray, glowArray + kGlowSteps), normal);
    EXPECT_EQ(std::vector<int>(lightGlowArray, lightGlowArray + kGlowSteps), light);
}

TEST_F(Face, WindowSitsInTheMiddleOfTheScreen)
{
    // A 64 by 64 window centred on 640 by 480: (640 - 64) / 2 = 288 across and (480 - 64) / 2 =
    // 208 down.
    EXPECT_EQ(opponentWindowRect.top, 208);
    EXPECT_EQ(opponentWindowRect.left, 288);
    EXPECT_EQ(opponentWindowRect.bottom, 272);
    EXPECT_EQ(opponentWindowRect.right, 352);
}

// Each mood, under each emotion: the frame it shows, how long it holds, what follows.
TEST_F(Face, MoodTable)
{
    struct Step {
        int mood;
        int frameOffset, frameSpread;  // frame = row + offset + (0 .. spread - 1); row ignored from mood 5
        int holdLeast, holdSpread;
        std::set<int> next;
    };
    // For example, mood 1 under row 5 shows frame 6 or 7 for 40 to 99 ticks and then goes back to
    // mood 0, while moods 2, 3 and 4 chain through frames row + 3, row + 4 and row + 3 at 3 ticks
    // each.
    const Step steps[] = {
        {0, 0, 1, 60, 180, {1, 2}}, {1, 1, 2, 40, 60, {0}}, {2, 3, 1, 3, 1, {3}}, {3, 4, 1, 3, 1, {4}},
        {4, 3, 1, 3, 1, {0}},       {5, 5, 1, 8, 1, {6}},   {6, 6, 1, 8, 1, {5}},  {7, 7, 1, 60, 1, {0}},
    };
    // The first frame of each emotion's row, indexed by emotion value; two emotions share row 5.
    const int rowOf[4] = {0, 5, 10, 5};

    for (int emotion = kEmotionCalm; emotion <= kEmotionPanic; emotion++) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "emotion " << emotion << ", mood " << step.mood);
            std::set<int> frames, holds, nexts;
            // Two hundred trials let the random picks cover every frame in a spread and, where the
            // hold varies, give more than ten distinct holds.
            for (int trial = 0; trial < 200; trial++) {
                emotions[1] = emotion;
                opponentMood = step.mood;
                // The step is made due one tick ago, and the hold is measured from that deadline
                // because the next deadline is counted from the old one.
                const uint32_t due = Now() - 1;
                opponentTime = due;
                UpdateOpponent();
                frames.insert(opponentFrame);
                holds.insert(static_cast<int>(opponentTime - due));
                nexts.insert(opponentMood);
            }
            // Moods 5 and up use fixed frames while the others add the emotion's row, so mood 1
            // under row 10 expects frames 11 and 12.
            const int first = (step.mood >= 5 ? 0 : rowOf[emotion]) + step.frameOffset;
            EXPECT_GE(*frames.begin(), first);
            EXPECT_LT(*frames.rbegin(), first + step.frameSpread);
            EXPECT_EQ(static_cast<int>(frames.size()), step.frameSpread);
            EXPECT_GE(*holds.begin(), step.holdLeast);
            EXPECT_LT(*holds.rbegin(), step.holdLeast + step.holdSpread);
            if (step.holdSpread > 1) {
                EXPECT_GT(holds.size(), 10u);
            }
            EXPECT_EQ(nexts, step.next);
        }
    }
}

TEST_F(Face, FirstStepAfterBeginningRestsThenGlancesOrBlinks)
{
    emotions[1] = kEmotionSmug;
    opponentFrame = 3;
    const uint32_t begun = Now();
    // SetUp's BeginOpponent set the deadline to this same tick, so nothing fires until the clock
    // moves on.
    UpdateOpponent();
    EXPECT_EQ(opponentFrame, 3) << "nothing is due within the tick the stage began";
    Run(1);
    // One tick later mood 0 fires from smug's row, which starts at frame 10, and holds 60 to 239
    // ticks from the deadline it met.
    EXPECT_EQ(opponentFrame, 10);
    EXPECT_TRUE(opponentMood == 1 || opponentMood == 2);
    EXPECT_GE(opponentTime, begun + 60);
    EXPECT_LT(opponentTime, begun + 240);
    EXPECT_EQ(OnScreen(5, 5), FrameColour(10));
}

TEST_F(Face, LateStepsCatchUpFromTheirOwnDeadline)
{
    // Talking starts at mood 5, whose steps hold 8 ticks each and alternate between moods 5 and 6.
    OpponentChatter(1);
    const uint32_t start = opponentTime;
    SetTick(MTickCount() + 30);
    // Thirty ticks late, each update still takes one step and adds 8 to the old deadline, not to
    // the clock: start + 8, + 16 and + 24, showing frames 5, 6 and 5.
    UpdateOpponent();
    EXPECT_EQ(opponentTime, start + 8);
    UpdateOpponent();
    UpdateOpponent();
    EXPECT_EQ(opponentTime, start + 24);
    EXPECT_EQ(opponentFrame, 5);
}

TEST_F(Face, TalkingInterruptsABlinkAndStopsOnRequest)
{
    opponentMood = 2;
    opponentTime = Now() - 1;
    UpdateOpponent();
    ASSERT_EQ(opponentFrame, 3);

    OpponentChatter(1);
    // Talking replaces the blink at once: frame 5 for 8 ticks, then 6 for 8, and so on over 33
    // ticks.
    const std::vector<int> talking = FramesOver(33);
    std::vector<int> expected;
    for (int tick = 0; tick < 33; tick++)
        expected.push_back(tick / 8 % 2 == 0 ? 5 : 6);
    EXPECT_EQ(talking, expected);

    OpponentChatter(0);
    // Stopping gives the face back to mood 0 on the next tick, which shows calm's frame 0 and
    // moves on to mood 1 or 2.
    Run(1);
    EXPECT_EQ(opponentFrame, 0);
    EXPECT_TRUE(opponentMood == 1 || opponentMood == 2);
}

TEST_F(Face, OtherChatterValuesChangeNothing)
{
    opponentMood = 3;
    const uint32_t due = opponentTime = Now() + 50;
    // Only 0 and 1 act; 2 and -1 leave the mood and its deadline as they were.
    OpponentChatter(2);
    OpponentChatter(-1);
    EXPECT_EQ(opponentMood, 3);
    EXPECT_EQ(opponentTime, due);
}

TEST_F(Face, AnnoyanceHoldsAMinuteOfTicksAndDoesNotResumeTalking)
{
    OpponentChatter(1);
    Run(10);
    // Annoyance cuts the talk short: mood 7 shows frame 7 for 60 ticks, then mood 0 follows
    // instead of moods 5 and 6.
    OpponentPissed();
    const std::vector<int> frames = FramesOver(61);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 60), std::vector<int>(60, 7));
    EXPECT_EQ(frames.back(), 0);
    EXPECT_NE(opponentMood, 5);
    EXPECT_NE(opponentMood, 6);
}

TEST_F(Face, PanicFlashPulsesThroughTheNormalRamp)
{
    emotions[1] = kEmotionPanic;
    opponentMood = 0;
    // A deadline far ahead keeps frame 5 on screen, so only the flash changes the pixel.
    opponentTime = Now() + 100000;
    opponentFrame = 5;
    panicFrame = 0;

    std::vector<int> positions;
    for (int step = 0; step < 30; step++) {
        // The flash moves one ramp step every 2 ticks and wraps after 30 steps; at the peak weight
        // of 16, red 6 tinted toward 31 gives (6*16 + 31*16) >> 5 = 18.
        Run(2);
        positions.push_back(panicFrame);
        const int weight = glowArray[panicFrame];
        EXPECT_EQ(WordAt(opponentDrawSurface, 40, 10), TintedFrame(5, 31, 31, 22, weight)) << "step " << step;
    }
    std::vector<int> expected;
    for (int step = 0; step < 30; step++)
        expected.push_back((step + 1) % 30);
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(glowArray[15], 16);

    emotions[1] = kEmotionWorried;
    // Once the emotion leaves panic, the flash is back at step 0 within 2 ticks.
    Run(2);
    EXPECT_EQ(panicFrame, 0);
}

TEST_F(Face, GlowLayersTintOnlyThroughTheirOwnMasks)
{
    opponentTime = Now() + 100000;
    opponentFrame = 2;
    // Layer 0: white along the heavy ramp, a step every 3 ticks; layer 1: pure blue, light ramp, every 5.
    character[1].faceGlow[0] = {-1, 3};
    character[1].faceGlow[1] = {0x001F, 5};
    glowTime[0] = glowTime[1] = Now();

    for (int tick = 1; tick <= 45; tick++) {
        Run(1);
        // A layer steps once its deadline is behind the clock, at ticks 1, 4, 7 ... for 3.
        EXPECT_EQ(glowFrame[0], (tick + 2) / 3 % 30);
        EXPECT_EQ(glowFrame[1], (tick + 4) / 5 % 30);
    }
    // After 45 ticks layer 0 is at step 47 / 3 = 15, weight 24, and layer 1 at step 49 / 5 = 9,
    // weight 7; (10, 10) lies in the left half, which only layer 0 tints, and (50, 10) in the
    // right half, which only layer 1 tints.
    EXPECT_EQ(WordAt(opponentDrawSurface, 10, 10), TintedFrame(2, 31, 31, 31, heavyGlowArray[15]));
    EXPECT_EQ(WordAt(opponentDrawSurface, 50, 10), TintedFrame(2, 0, 0, 31, lightGlowArray[9]));
}

TEST_F(Face, StageWithoutGlowNeverTints)
{
    emotions[1] = kEmotionCalm;
    // Calm brings no flash and colour 0 no glow; 400 ticks outlast mood 0's longest hold of 239,
    // so more than one frame gets checked.
    for (int tick = 0; tick < 400; tick++) {
        Run(1);
        ASSERT_EQ(glowFrame[0], 0);
        ASSERT_EQ(glowFrame[1], 0);
        ASSERT_EQ(WordAt(opponentDrawSurface, 20, 20), FrameColour(opponentFrame));
        ASSERT_EQ(WordAt(opponentDrawSurface, 50, 50), FrameColour(opponentFrame));
    }
}

TEST_F(Face, FrozenClockStopsTheFace)
{
    emotions[1] = kEmotionPanic;
    character[1].faceGlow[0] = {0x7C00, 1};
    // Twenty ticks of panic, with a red glow stepping every tick, leave the glow and the flash in
    // motion before the freeze.
    Run(20);
    FreezeGameTickCount();
    const int mood = opponentMood, frame = opponentFrame, flash = panicFrame, glowing = glowFrame[0];
    const uint32_t due = opponentTime;
    const Uint16 shown = OnScreen(10, 10);
    // The fake clock runs on for 300 ticks, but with the game tick count frozen no deadline comes
    // due and nothing is redrawn differently.
    Run(300);
    EXPECT_EQ(opponentMood, mood);
    EXPECT_EQ(opponentFrame, frame);
    EXPECT_EQ(panicFrame, flash);
    EXPECT_EQ(glowFrame[0], glowing);
    EXPECT_EQ(opponentTime, due);
    EXPECT_EQ(OnScreen(10, 10), shown);
    UnfreezeGameTickCount();
}

TEST_F(Face, FrozenFaceIsTheBareFrame)
{
    emotions[1] = kEmotionPanic;
    character[1].faceGlow[0] = {0x7C00, 1};
    Run(20);
    // The tinted face must differ from the bare frame first, so the equalities below show that
    // DrawFrozenOpponent drew without tint, checked in opposite corners.
    ASSERT_NE(OnScreen(10, 10), FrameColour(opponentFrame));
    DrawFrozenOpponent();
    EXPECT_EQ(OnScreen(10, 10), FrameColour(opponentFrame));
    EXPECT_EQ(OnScreen(63, 63), FrameColour(opponentFrame));
}

// The face starts afresh; the boards' moods are the round's, not the face's.
TEST_F(Face, BeginningAStageRestsTheFaceAndLeavesTheBoardsMoods)
{
    emotions[0] = kEmotionPanic;
    emotions[1] = kEmotionSmug;
    glowFrame[0] = 7;
    opponentMood = 6;
    SetTick(900);
    // Beginning again at tick 900 restarts the glow, the mood and both deadlines at that tick, and
    // leaves the emotions alone.
    BeginOpponent(kStage);
    EXPECT_EQ(emotions[0], kEmotionPanic);
    EXPECT_EQ(emotions[1], kEmotionSmug);
    EXPECT_EQ(glowFrame[0], 0);
    EXPECT_EQ(opponentMood, 0);
    EXPECT_EQ(opponentTime, Now());
    EXPECT_EQ(panicTime, Now());
}
