// The dialog box: its rectangles frame by frame, its blend and colours, the
// rounded corners, the confined cursor, the frame pacing, and what opening
// and closing do to the screen, the typing and the repaint hook.
#include "dialogfixture.h"

namespace {

// Box compares all four edges, so the test's vector comparisons match a frame only when every edge
// agrees.
struct Box {
    int top, left, bottom, right;
    bool operator==(const Box& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

// Prints a box as (top, left, bottom, right), so a failing table comparison names each frame's
// edges in the same order as the table rows.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.top << ", " << b.left << ", " << b.bottom << ", " << b.right << ")";
}

// Copies the four edges in the table's order, so a frame's MRect can be compared with a table row.
Box AsBox(const MRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

// The box at each frame, opening then closing, without and with the logo.
struct FrameBoxes {
    Box plain, logo;
};
// The first kDialogFrames rows are the opening frames and the rest are the closing frames. The
// logo column keeps left and right and adds height above and below: row 0 is 20 tall without the
// logo, at 230 to 250, and 22 tall with it, at 229 to 251.
const std::vector<FrameBoxes> kBoxes = {
    {{230, 290, 250, 350}, {229, 290, 251, 350}},
    {{200, 200, 280, 440}, {196, 200, 284, 440}},
    {{180, 140, 300, 500}, {174, 140, 306, 500}},
    {{170, 110, 310, 530}, {163, 110, 317, 530}},
    {{160, 90, 320, 550}, {152, 90, 328, 550}},
    {{152, 75, 328, 565}, {143, 75, 337, 565}},
    {{145, 68, 335, 572}, {136, 68, 344, 572}},
    {{139, 65, 341, 575}, {129, 65, 351, 575}},
    {{134, 68, 346, 572}, {123, 68, 357, 572}},
    {{130, 75, 350, 565}, {119, 75, 361, 565}},
    {{127, 82, 353, 558}, {116, 82, 364, 558}},
    {{125, 88, 355, 552}, {114, 88, 366, 552}},
    {{124, 92, 356, 548}, {112, 92, 368, 548}},
    {{122, 88, 358, 550}, {110, 88, 370, 550}},
    {{122, 82, 358, 552}, {110, 82, 370, 552}},
    {{121, 78, 359, 562}, {109, 78, 371, 562}},
    {{121, 76, 359, 564}, {109, 76, 371, 564}},
    {{121, 78, 359, 562}, {109, 78, 371, 562}},
    {{120, 80, 360, 560}, {108, 80, 372, 560}},
    {{130, 100, 350, 540}, {119, 100, 361, 540}},
    {{135, 110, 345, 530}, {125, 110, 355, 530}},
    {{140, 120, 340, 520}, {130, 120, 350, 520}},
    {{145, 130, 335, 510}, {136, 130, 344, 510}},
    {{150, 140, 330, 500}, {141, 140, 339, 500}},
    {{155, 150, 325, 490}, {147, 150, 333, 490}},
    {{160, 160, 320, 480}, {152, 160, 328, 480}},
    {{165, 170, 315, 470}, {158, 170, 322, 470}},
    {{170, 180, 310, 460}, {163, 180, 317, 460}},
    {{175, 190, 305, 450}, {169, 190, 311, 450}},
    {{180, 200, 300, 440}, {174, 200, 306, 440}},
    {{185, 210, 295, 430}, {180, 210, 300, 430}},
    {{190, 220, 290, 420}, {185, 220, 295, 420}},
    {{195, 230, 285, 410}, {191, 230, 289, 410}},
    {{200, 240, 280, 400}, {196, 240, 284, 400}},
    {{205, 250, 275, 390}, {202, 250, 278, 390}},
    {{210, 260, 270, 380}, {207, 260, 273, 380}},
    {{215, 270, 265, 370}, {213, 270, 267, 370}},
    {{220, 280, 260, 360}, {218, 280, 262, 360}},
};

// Only the pause dialog uses the plain column; any other kind gets the taller logo column.
std::vector<Box> BoxesOf(int kind)
{
    std::vector<Box> boxes;
    for (const FrameBoxes& frame : kBoxes)
        boxes.push_back(kind == kPauseDialog ? frame.plain : frame.logo);
    return boxes;
}

// The rounded corners: '.' black, ' ' the background, '-' the background
// halved, 'x' the box halved, 'X' the box.
const char* const kCorners[4][8] = {
    {"      --", "    -...", "   -.xxX", "  -.xXXX", " -.xXXXX", " .xXXXXX", "-.xXXXXX", "-.XXXXXX"},
    {"--      ", "...-    ", "Xxx.-   ", "XXXx.-  ", "XXXXx.- ", "XXXXXx. ", "XXXXXx.-", "XXXXXX.-"},
    {"-.XXXXXX", "-.xXXXXX", " .xXXXXX", " -.xXXXX", "  -.xXXX", "   -.xxX", "    -...", "      --"},
    {"XXXXXX.-", "XXXXXx.-", "XXXXXx. ", "XXXXx.- ", "XXXx.-  ", "Xxx.-   ", "...-    ", "--      "}};

// Builds a 640 by 480 surface at 16 bits per pixel, with every pixel set to one value; the tests
// read its channels as 5-5-5. The caller owns the surface and frees it with SDL_FreeSurface.
SDL_Surface* Filled(Uint16 value)
{
    SDL_Rect size = {0, 0, 640, 480};
    SDL_Surface* surface = SDLU_InitSurface(&size, 16);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            SetWordAt(surface, x, y, value);
    return surface;
}

class Dialog : public DialogTest {
protected:
    // Ends an open dialog the way each kind allows: Escape, or OK in the key settings.
    static void AskToClose(int kind)
    {
        // The key settings click OK at (220, 350); every other kind types Escape, sent as both the
        // character 27 and SDLK_ESCAPE.
        if (kind == kControlsDialog)
            Mouse(220, 350, true);
        else
            Type(27, SDLK_ESCAPE);
    }
};

}  // namespace

TEST_F(Dialog, BoxFollowsItsTableFrameByFrame)
{
    // The pause dialog is checked against the plain column and the key settings against the logo
    // column, through BoxesOf.
    for (int kind : {kPauseDialog, kControlsDialog}) {
        SCOPED_TRACE(kind == kPauseDialog ? "without logo" : "with logo");
        const std::vector<Box> table = BoxesOf(kind);
        ForgetTheButton();
        OpenDialog(kind);
        std::vector<Box> opening;
        // Opening takes kDialogFrames + 1 frames, and dialogStageComplete must become true only on
        // the last of them.
        for (int frame = 0; frame < kDialogFrames + 1; frame++) {
            RunDialogFrame();
            opening.push_back(AsBox(lastPauseRect));
            EXPECT_EQ(dialogStageComplete, frame == kDialogFrames);
        }
        // The extra frame repeats the last opening row, because a finished stage redraws its final
        // box instead of moving it.
        std::vector<Box> expected(table.begin(), table.begin() + kDialogFrames);
        expected.push_back(table[kDialogFrames - 1]);
        EXPECT_EQ(opening, expected);

        AskToClose(kind);
        std::vector<Box> closing;
        // The 40-frame cap ends the loop even if the dialog never stops; the size comparison then
        // fails instead of hanging.
        while (DialogIsRunning() && closing.size() < 40) {
            RunDialogFrame();
            closing.push_back(AsBox(lastPauseRect));
        }
        // Closing walks the remaining rows, then repeats the last one on the frame that ends the
        // dialog.
        expected.assign(table.begin() + kDialogFrames, table.end());
        expected.push_back(table.back());
        EXPECT_EQ(closing, expected);
        CloseDialog();
    }
}

TEST_F(Dialog, BoxBlendsInOpeningAndFadesClosing)
{
    // Each case gives a stage and frame to draw, and the 5-bit level every channel must reach at
    // the box centre.
    struct Case {
        int stage, frame, channel;
    };
    // A white background under a black gradient keeps (32 - weight) / 32 of its light.
    const Case cases[] = {{0, 0, 31}, {0, 9, 16}, {0, 17, 3}, {0, 18, 1}, {1, 0, 1}, {1, 9, 7}, {1, 18, 13}};
    // White under black corner colours isolates the blend: stage 0 darkens the centre as frames
    // advance (31 down to 1), and stage 1 lets light back in (1 up to 13).
    backSurface = Filled(0x7FFF);
    drawSurface = Filled(0x7FFF);
    std::memset(backColor, 0, sizeof backColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " frame " << c.frame);
        int target = c.frame;
        float wrap = 0;
        // An inverted rectangle holds no pixels, so there is no earlier box to give back;
        // DrawDialogBox writes the box it drew into it.
        MRect rect = {9999, 9999, -9999, -9999};
        DrawDialogBox(0, c.stage, &target, 1, &wrap, 0, &rect);
        const Uint16 pixel = WordAt(drawSurface, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        EXPECT_EQ(pixel, (Uint16)((c.channel << 10) | (c.channel << 5) | c.channel));
        // With a step count of 1, each call advances the frame target by exactly one.
        EXPECT_EQ(target, c.frame + 1);
    }
}

TEST_F(Dialog, ShrinkingBoxGivesBackWhatItUncovers)
{
    // The saved background (0x1234) differs from the draw surface (white), so a restored pixel can
    // be told from one left alone.
    backSurface = Filled(0x1234);
    drawSurface = Filled(0x7FFF);
    MRect previous = {100, 50, 400, 600};
    int target = 5;
    float wrap = 0;
    MRect rect = previous;
    DrawDialogBox(0, 1, &target, 1, &wrap, 0, &rect);
    // Stage 1 with target 5 draws the sixth closing row, and rect now holds that box.
    EXPECT_EQ(AsBox(rect), kBoxes[kDialogFrames + 5].plain);
    int uncovered = 0, stale = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            // MPoint takes the row first, then the column.
            const MPoint point = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
            if (MPointInMRect(point, &rect))
                continue;
            const bool wasCovered = MPointInMRect(point, &previous);
            const Uint16 pixel = WordAt(drawSurface, x, y);
            // Pixels the old box covered and the new one does not must come back from backSurface;
            // untouched pixels outside both boxes stay white.
            if (wasCovered && pixel == 0x1234)
                uncovered++;
            if (wasCovered && pixel != 0x1234)
                stale++;
            if (!wasCovered) {
                ASSERT_EQ(pixel, 0x7FFF) << "outside both boxes at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(stale, 0);
    EXPECT_GT(uncovered, 0);
}

TEST_F(Dialog, ColoursTravelAnticlockwiseAndWrapWithoutAJump)
{
    // Red, green, blue and yellow at full 5-bit strength make it easy to see which corner each
    // colour reached.
    const float colours[4][3] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {31, 31, 0}};
    backSurface = Filled(0);
    // Sets the base colours turned on by rotation corners, draws on a fresh black surface at frame
    // 18, and samples every seventh pixel of the box.
    auto draw = [&](float wrap, int rotation) {
        for (int corner = 0; corner < 4; corner++)
            for (int part = 0; part < 3; part++)
                backColor[corner][part] = colours[(corner + rotation) % 4][part];
        SDL_FreeSurface(drawSurface);
        drawSurface = Filled(0);
        int target = 18;
        MRect rect = {9999, 9999, -9999, -9999};
        DrawDialogBox(0, 0, &target, 1, &wrap, 0, &rect);
        std::vector<Uint16> pixels;
        for (int y = rect.top; y < rect.bottom; y += 7)
            for (int x = rect.left; x < rect.right; x += 7)
                pixels.push_back(WordAt(drawSurface, x, y));
        return pixels;
    };
    // One unit of travel moves every base colour on by one corner.
    EXPECT_EQ(draw(1, 0), draw(0, 1));
    EXPECT_EQ(draw(3, 0), draw(0, 3));
    // Without this, the two equalities would also pass if wrap were ignored.
    EXPECT_NE(draw(1, 0), draw(0, 0));

    // Just before the wrap the box is all but the box after it.
    const std::vector<Uint16> late = draw(3.999f, 0), early = draw(0, 0);
    // Every 5-bit channel of every sample may differ by at most one between wrap 3.999 and wrap 0,
    // so the return from 4 to 0 shows no visible step.
    for (size_t i = 0; i < late.size(); i++) {
        for (int shift : {10, 5, 0})
            ASSERT_LE(std::abs(((late[i] >> shift) & 31) - ((early[i] >> shift) & 31)), 1) << "sample " << i;
    }

    float wrap = 3.98f;
    int target = 3;
    MRect rect = {9999, 9999, -9999, -9999};
    // Two steps of 0.05 carry 3.98 to 4.08, which wraps to 0.08, and move the target from 3 to 5.
    DrawDialogBox(0, 0, &target, 2, &wrap, 0.05f, &rect);
    EXPECT_NEAR(wrap, 0.08f, 1e-4);
    EXPECT_EQ(target, 5);
}

// The box is mostly its own plum, deepest at the third corner, with a
// little of the board: the same on a black board every time, and on a white
// one still darker than the items written on it.
TEST_F(Dialog, OpeningPicksPlumCornerColoursAndItsOwnSpeed)
{
    // A black board adds nothing to the mix, so the corner colours must be exactly the plum
    // values.
    SDL_FillRect(boardSurface[0], nullptr, 0);
    std::vector<float> speeds;
    for (int opening = 0; opening < 6; opening++) {
        OpenDialog(kPauseDialog);
        // The third corner, index 2, has the lowest value in every channel.
        const float plum[4][3] = {{8.4f, 2.8f, 11.2f}, {6.3f, 2.1f, 9.8f}, {3.5f, 0.7f, 7}, {6.3f, 2.1f, 9.8f}};
        for (int corner = 0; corner < 4; corner++)
            for (int part = 0; part < 3; part++)
                EXPECT_NEAR(backColor[corner][part], plum[corner][part], 1e-4);
        EXPECT_GE(colorInc, 0.035f);
        EXPECT_LT(colorInc, 0.07f);
        speeds.push_back(colorInc);
        CloseDialog();
    }
    // Across six openings the speed stays in [0.035, 0.07) but must not be the same each time.
    std::sort(speeds.begin(), speeds.end());
    EXPECT_NE(speeds.front(), speeds.back());

    // On a white board each corner must keep red and blue above green and stay under 26 in every
    // channel.
    SDL_FillRect(boardSurface[0], nullptr, 0x7FFF);
    OpenDialog(kPauseDialog);
    for (int corner = 0; corner < 4; corner++) {
        EXPECT_GT(backColor[corner][0], backColor[corner][1]) << corner;
        EXPECT_GT(backColor[corner][2], backColor[corner][1]) << corner;
        for (int part = 0; part < 3; part++)
            EXPECT_LT(backColor[corner][part], 26) << corner;  // the middle of the items' colours
    }
    CloseDialog();
}

TEST_F(Dialog, CornersAreRoundedOverTheSavedBackground)
{
    const Uint16 background = 0x4210, box = 0x7FFF;
    SDL_Surface* behind = Filled(background);
    SDL_Surface* surface = Filled(box);
    const MRect rect = {100, 200, 180, 330};
    // The corners are saved from the background surface first; curving then paints them onto the
    // box surface.
    SurfaceGetEdges(behind, &rect);
    SurfaceCurveEdges(surface, &rect);

    // Half of white is 15 in each channel (0x3DEF), and half of 0x4210 is 8 in each (0x2108).
    const Uint16 half = 0x3DEF, halfBackground = 0x2108;
    for (int corner = 0; corner < 4; corner++) {
        // Corner 0 is top left, 1 top right, 2 bottom left and 3 bottom right; each is an 8 by 8
        // patch at the rectangle's edge.
        const int left = corner % 2 == 0 ? rect.left : rect.right - 8;
        const int top = corner < 2 ? rect.top : rect.bottom - 8;
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                const char mark = kCorners[corner][y][x];
                // Maps each legend mark of kCorners to the pixel it stands for.
                const Uint16 expected = mark == '.' ? 0 : mark == ' ' ? background
                                      : mark == '-' ? halfBackground : mark == 'x' ? half : box;
                ASSERT_EQ(WordAt(surface, left + x, top + y), expected)
                    << "corner " << corner << " at " << x << ", " << y;
            }
        }
    }
    // Between the corners, the top and bottom edges are a black outer line with a half-box line
    // inside it, and the top edge has full box colour after that.
    for (int x : {rect.left + 8, 260, rect.right - 9}) {
        EXPECT_EQ(WordAt(surface, x, rect.top), 0);
        EXPECT_EQ(WordAt(surface, x, rect.top + 1), half);
        EXPECT_EQ(WordAt(surface, x, rect.top + 2), box);
        EXPECT_EQ(WordAt(surface, x, rect.bottom - 1), 0);
        EXPECT_EQ(WordAt(surface, x, rect.bottom - 2), half);
    }
    // The left and right edges follow the same black and half-box pattern, checked at both ends
    // and in the middle.
    for (int y : {rect.top + 8, 140, rect.bottom - 9}) {
        EXPECT_EQ(WordAt(surface, rect.left, y), 0);
        EXPECT_EQ(WordAt(surface, rect.left + 1, y), half);
        EXPECT_EQ(WordAt(surface, rect.left + 2, y), box);
        EXPECT_EQ(WordAt(surface, rect.right - 1, y), 0);
        EXPECT_EQ(WordAt(surface, rect.right - 2, y), half);
    }
    EXPECT_EQ(WordAt(surface, rect.left - 1, rect.top + 20), box) << "nothing outside the box";
    SDL_FreeSurface(behind);
    SDL_FreeSurface(surface);
}

TEST_F(Dialog, CursorCannotLeaveTheBox)
{
    smallFont = GetFont(250);
    // The cursor must stay inside this box, whose left, top, right and bottom are 80, 120, 560 and
    // 360.
    MRect box = {120, 80, 360, 560};
    struct Case {
        int mouseX, mouseY, drawnX, drawnY;
    };
    // Its top-left pixel is clamped to left through right minus 5 and top through bottom minus 5:
    // a mouse at (639, 479) draws at (555, 355), and one at (10, 300) only moves right, to 80.
    const Case cases[] = {{0, 0, 80, 120}, {639, 479, 555, 355}, {300, 200, 300, 200}, {10, 300, 80, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mouse at " << c.mouseX << ", " << c.mouseY);
        SDL_Surface* surface = Filled(0x1234);
        Mouse(c.mouseX, c.mouseY, false);
        // The cursor is drawn on whichever surface is acquired, so it lands on this test surface.
        SDLU_AcquireSurface(surface);
        int shade = 0;
        DrawDialogCursor(&box, &shade);
        SDLU_ReleaseSurface(surface);
        // The smallest changed column and row give the cursor's top-left corner.
        int firstX = 640, firstY = 480;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                if (WordAt(surface, x, y) != 0x1234) {
                    firstX = std::min(firstX, x);
                    firstY = std::min(firstY, y);
                }
            }
        }
        EXPECT_EQ(firstX, c.drawnX);
        EXPECT_EQ(firstY, c.drawnY);
        SDL_FreeSurface(surface);
    }
}

TEST_F(Dialog, LateFramesTakeTwoStepsAndOnTimeFramesOne)
{
    OpenDialog(kPauseDialog);
    RunDialogFrame();
    ASSERT_EQ(dialogTarget, 1);

    // Moving the clock 50 ticks ahead makes the next frame late; pacing then resets dialogTimer to
    // the current tick.
    SetTick(MTickCount() + 50);
    PaceDialogFrame();
    EXPECT_EQ(dialogTimer, static_cast<int>(MTickCount()));
    const int timer = dialogTimer;
    const float wrap = colorWrap;
    RunDialogFrame();
    // A late frame draws the box at its current target and then advances by two: target 1 shows
    // row 1 and goes to 3, then 3 shows row 3 and goes to 5.
    EXPECT_EQ(AsBox(lastPauseRect), kBoxes[1].plain);
    RunDialogFrame();
    EXPECT_EQ(AsBox(lastPauseRect), kBoxes[3].plain);
    EXPECT_EQ(dialogTarget, 5);
    // Each of the four steps adds one tick to the timer and one colorInc to the colour travel.
    EXPECT_EQ(dialogTimer, timer + 4);
    EXPECT_NEAR(colorWrap, wrap + 4 * colorInc, 1e-5);

    // A frame that is not yet due waits for its tick and then steps by one.
    SetTick(dialogTimer - 3);
    // The running clock lets the wait for a frame that is not yet due actually end.
    millisecondSource = ReadRunningClock;
    PaceDialogFrame();
    EXPECT_GT(static_cast<int>(MTickCount()), dialogTimer);
    RunDialogFrame();
    EXPECT_EQ(dialogTarget, 6);
    CloseDialog();
}

TEST_F(Dialog, SelectionWaitsForTheOpenBox)
{
    OpenDialog(kPauseDialog);
    for (int frame = 0; frame < 5; frame++)
        RunDialogFrame();
    // This Escape arrives after only five frames, while the box is still growing.
    Type(27, SDLK_ESCAPE);
    for (int frame = 0; frame < 40; frame++)
        RunDialogFrame();
    EXPECT_EQ(dialogStage, 0) << "a key typed while the box grows is not a choice";
    EXPECT_EQ(dialogItem, kMusicItem) << "the open box lights its first item, and only that";

    Type(27, SDLK_ESCAPE);
    RunDialogFrame();
    // Once the box is open, Escape moves to stage 1 and picks the resume item.
    EXPECT_EQ(dialogStage, 1);
    EXPECT_EQ(dialogItem, kResumeItem);
    CloseDialog();
}

TEST_F(Dialog, ClosingGivesBackTheScreenTheTypingAndTheRepaintHook)
{
    // Heard lists the sounds played so far; opening the dialog must add only kSoundDialog.
    EXPECT_EQ(Heard(), std::vector<int>{}) << "silence before the dialog";
    OpenFully(kPauseDialog);
    EXPECT_EQ(Heard(), std::vector<int>{kSoundDialog});
    EXPECT_TRUE(s_interestedInTyping);
    EXPECT_FALSE(ScreenIsAsPainted());

    // Regaining focus redraws the whole screen at the next frame.
    SetWordAt(frontSurface, 5, 5, 0xFFFF);
    // Calls the repaint hook the dialog installed; it only sets timeToRedraw, and the redraw
    // itself waits for RunDialogFrame.
    DoFullRepaint();
    EXPECT_TRUE(timeToRedraw);
    RunDialogFrame();
    EXPECT_FALSE(timeToRedraw);
    // The stray white pixel is replaced by the dialog's own picture at that spot.
    EXPECT_EQ(WordAt(frontSurface, 5, 5), PaintedAt(5, 5));

    Type(27, SDLK_ESCAPE);
    RunUntilClosed(40);
    EXPECT_FALSE(DialogIsRunning());
    CloseDialog();
    EXPECT_TRUE(ScreenIsAsPainted());
    EXPECT_FALSE(s_interestedInTyping);
    // Closing restores the no-op repaint hook, turns typing off and releases both working
    // surfaces.
    EXPECT_EQ(DoFullRepaint, NoPaint);
    EXPECT_EQ(backSurface, nullptr);
    EXPECT_EQ(drawSurface, nullptr);
}

TEST_F(Dialog, QuitRequestEndsTheDialogAtOnce)
{
    OpenFully(kContinueDialog);
    // A quit request alone stops the dialog, even while it is fully open.
    finished = true;
    EXPECT_FALSE(DialogIsRunning());
    CloseDialog();
    EXPECT_TRUE(ScreenIsAsPainted());
}

TEST_F(Dialog, EscapeResumesThePauseDialog)
{
    millisecondSource = ReadRunningClock;
    bool typed = false;
    // Runs on every clock read inside HandleDialog and types Escape once, after the box is fully
    // open and dialogShade passes 10.
    OnClockRead() = [&typed] {
        if (!typed && dialogStage == 0 && dialogStageComplete && dialogShade > 10) {
            typed = true;
            Type(27, SDLK_ESCAPE);
        }
    };
    HandleDialog(kPauseDialog);
    EXPECT_TRUE(typed);
    EXPECT_EQ(dialogItem, kResumeItem);
    // Resuming must not send the game to the start menu, and the screen must be repainted as it
    // was.
    EXPECT_FALSE(showStartMenu);
    EXPECT_TRUE(ScreenIsAsPainted());
}

TEST_F(Dialog, ControlsFromThePauseOpenTheKeySettingsThenThePauseAgain)
{
    millisecondSource = ReadRunningClock;
    std::vector<int> opened;
    bool escaped = false;
    // Records each dialog type once, when it becomes fully open, and acts only on a fully open
    // stage 0.
    OnClockRead() = [&opened, &escaped] {
        if (dialogStage != 0 || !dialogStageComplete)
            return;
        if (opened.empty() || opened.back() != dialogType)
            opened.push_back(dialogType);
        if (dialogType == kControlsDialog) {
            // In the key settings the hook keeps clicking OK until they close.
            Mouse(220, 350, true);
        } else if (opened.size() == 1) {
            // This click in the first pause is what opens the key settings, as the expected order
            // of types shows.
            Mouse(200, 310, true);
        } else {
            // Let go of the button first: only a fresh press, or Escape after a release, acts.
            Mouse(0, 0, false);
            // Escape goes only once, in the second pause, after dialogShade passes 20.
            if (!escaped && dialogShade > 20) {
                escaped = true;
                Type(27, SDLK_ESCAPE);
            }
        }
    };
    HandleDialog(kPauseDialog);
    EXPECT_EQ(opened, (std::vector<int>{kPauseDialog, kControlsDialog, kPauseDialog}));
    EXPECT_EQ(dialogItem, kResumeItem);
    EXPECT_TRUE(ScreenIsAsPainted());
}
