// Boxes of text over the stage's backdrop: the DEMO label, the replay
// viewer's state and the network match's lines. Each is composed afresh, so
// nothing the screen showed there before survives, and its text reaches the
// 16-bit screen in the colours asked for.
#include "dialogfixture.h"

#include "flow/playback.h"
#include "present/graymonitor.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/scorewindow.h"
#include "present/stage.h"
#include "render/graphics.h"
#include "rules/stage.h"

namespace {

class TextBox : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        backdropSurface = LoadPICTAsSurface(1001, 16);
        ASSERT_NE(backdropSurface, nullptr);
        // The windows' sizes as the game opens them; InitGame places them.
        playerWindowRect[0] = playerWindowRect[1] = {0, 0, 288, 144};
        nextWindowRect[0] = nextWindowRect[1] = {0, 0, 72, 32};
        grayMonitorRect[0] = grayMonitorRect[1] = scoreWindowRect[0] = scoreWindowRect[1] = {0, 0, 32, 144};
        opponentWindowRect = {0, 0, 64, 64};
        stageWindowRect = {0, 0, 32, 64};
        InitGame(kPlayerControl, kAIControl);
    }

    void TearDown() override
    {
        SDL_FreeSurface(backdropSurface);
        backdropSurface = nullptr;
        DialogTest::TearDown();
    }

    // The screen inside a rectangle, row after row.
    static std::vector<Uint16> Inside(const MRect& box)
    {
        std::vector<Uint16> words;
        for (int y = box.top; y < box.bottom; y++)
            for (int x = box.left; x < box.right; x++)
                words.push_back(WordAt(frontSurface, x, y));
        return words;
    }

    static int OutsideChanged(const MRect& box)
    {
        int changed = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                const MPoint point = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
                if (!MPointInMRect(point, &box))
                    changed += WordAt(frontSurface, x, y) != PaintedAt(x, y);
            }
        return changed;
    }
};

struct OverlayCase {
    const char* name;
    bool twoBoards;
    ReplayShown before, after;
};

// Each state follows one that showed more, or other, text in the same place.
const OverlayCase kOverlayCases[] = {
    {"paused, then running", true, {2, 5, true, true}, {2, 5, false, false}},
    {"double speed, then paused", true, {1, 3, false, true}, {1, 3, true, false}},
    {"a later round", true, {9, 12, true, true}, {10, 12, false, true}},
    {"beside a lone board", false, {1, 1, true, true}, {1, 1, false, false}},
};

TEST_F(TextBox, TheReplayOverlayShowsEachStateAsIfDrawnAfresh)
{
    for (const OverlayCase& c : kOverlayCases) {
        SCOPED_TRACE(c.name);
        InitGame(kPlayerControl, c.twoBoards ? kAIControl : kNobodyControl);
        const MRect box = ReplayOverlayRect();
        PaintScreen();
        ShowReplayOverlay(c.after);
        const std::vector<Uint16> fresh = Inside(box);
        PaintScreen();
        ShowReplayOverlay(c.before);
        EXPECT_NE(Inside(box), fresh) << "the two states look alike";
        ShowReplayOverlay(c.after);
        EXPECT_EQ(Inside(box), fresh);
        EXPECT_EQ(OutsideChanged(box), 0);
    }
}

// A lone board stands in the middle; the overlay keeps clear of it and of
// every window around the boards.
TEST_F(TextBox, TheReplayOverlayKeepsClearOfTheBoardsAndTheirWindows)
{
    auto meet = [](const MRect& a, const MRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const bool twoBoards : {true, false}) {
        SCOPED_TRACE(twoBoards ? "two boards" : "one board");
        InitGame(kPlayerControl, twoBoards ? kAIControl : kNobodyControl);
        const MRect box = ReplayOverlayRect();
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, 640);
        EXPECT_FALSE(meet(box, opponentWindowRect));
        EXPECT_FALSE(meet(box, stageWindowRect));
        for (int player = 0; player < (twoBoards ? 2 : 1); player++) {
            SCOPED_TRACE(player);
            for (const MRect& window : {playerWindowRect[player], nextWindowRect[player], grayMonitorRect[player],
                                        scoreWindowRect[player]})
                EXPECT_FALSE(meet(box, window)) << window.top << ", " << window.left;
        }
    }
}

// The screen is 16-bit; the text is drawn in the blitter's own format first,
// so white shows white and the backdrop between the letters stays as it was.
TEST_F(TextBox, TextReachesTheScreenInItsOwnColours)
{
    const MRect box = {100, 200, 140, 328};
    ShowTextBox(box, {{GetFont(kSmallFont), "DEMO", 6, 31, 31, 31}});
    int white = 0;
    for (const Uint16 word : Inside(box))
        white += word == 0xFFFF;
    EXPECT_GT(white, 0);
    // Nothing drawn: the backdrop comes back unshaded, whatever was there.
    MaskRect(&box);
    const std::vector<Uint16> backdrop = Inside(box);
    PaintScreen();
    ShowTextBox(box, {});
    EXPECT_EQ(Inside(box), backdrop);
}

}  // namespace
