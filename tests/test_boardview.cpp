// What the game's view makes of the boards' calls: the candies and cells it
// draws for a clear and a hint, and the chain counter it raises.
#include "boardfixture.h"

#include "present/chaincount.h"
#include "present/opponent.h"
#include "present/tweak.h"
#include "render/graphics.h"
#include "rules/hint.h"

namespace {

struct Cell {
    int x, y, colour;
};

// Four candies of colour 1 in columns 0 to 3 of row 12, a run of four in one row, which the tests
// below hand to ZapBlobs as something to clear.
const std::vector<Cell> kRowOfFour = {{0, 12, 1}, {1, 12, 1}, {2, 12, 1}, {3, 12, 1}};

class GameBoards : public BoardTest {
protected:
    // The base SetUp runs first, so setting two players after it keeps the base from overwriting
    // that count.
    void SetUp() override
    {
        BoardTest::SetUp();
        players = 2;
    }

    // Writes colours straight into the global grid and draws nothing, so any pixels a test checks
    // come only from the calls under test.
    static void Put(int player, const std::vector<Cell>& cells)
    {
        for (const Cell& c : cells)
            grid[player][c.x][c.y] = static_cast<signed char>(c.colour);
    }
};

// Follows the candy at column 3, row 12 for 32 ticks after the clear: first it flashes, then it
// plays its vaporize frames, and last its cell matches the board's empty look.
TEST_F(GameBoards, AWaitingCandyFlashesThenVaporizesFrameByFrame)
{
    PaintSheet();
    role[0] = kZapBlobs;
    Put(0, kRowOfFour);
    ZapBlobs(0);
    // The flash phase is measured from the tick of the clear, so the expected shapes below add
    // each step to this tick.
    const uint32_t scanned = GameTickCount();
    // From step 12, the shape holds each frame for four ticks: 16, 19, 20, 21, then 22.
    const int vaporize[20] = {16, 16, 16, 16, 19, 19, 19, 19, 20, 20, 20, 20, 21, 21, 21, 21, 22, 22, 22, 22};
    for (int step = 1; step <= 31; step++) {
        Advance(1);
        KillBlobs(0);
        // Cells are 24 pixels square, so the centre of column 3, row 12 is at x = 3*24+12 = 84 and
        // y = 12*24+12 = 300.
        const Drawn seed = DrawnAt(playerSurface[0], 3 * 24 + 12, 12 * 24 + 12);
        EXPECT_EQ(seed.colour, 1) << step;
        // For steps 1 to 11, bit 1 of the tick picks shape 26 or 0. If scanned + step is 6, bit 1
        // is set and the shape is 26; if it is 4, the shape is 0.
        if (step <= 11)
            EXPECT_EQ(seed.shape, ((scanned + step) & 2) ? 26 : 0) << step;
        else
            EXPECT_EQ(seed.shape, vaporize[step - 12]) << step;
    }
    Advance(1);
    KillBlobs(0);
    // After the last frame, the cell's pixel must equal the board surface's pixel one row up, in
    // row 11, which Put left empty.
    EXPECT_EQ(WordAt(playerSurface[0], 3 * 24 + 12, 12 * 24 + 12), WordAt(boardSurface[0], 3 * 24 + 12, 11 * 24 + 12));
}

// The counter names the link being cleared, from the second on, and rises
// over the board for about a second however long the board takes.
TEST_F(GameBoards, ChainCounterShowsFromTheSecondLinkForAboutASecond)
{
    const struct {
        int link;
        const char* text;
    } cases[] = {{1, ""}, {2, "2 CHAIN!"}, {3, "3 CHAIN!"}, {12, "12 CHAIN!"}};
    for (const auto& c : cases) {
        ResetBoards();
        // The text is cleared before each case, so a text left by the previous case cannot make
        // this one pass.
        chainCountText[0][0] = '\0';
        role[0] = kZapBlobs;
        Put(0, kRowOfFour);
        chain[0] = c.link;
        ZapBlobs(0);
        EXPECT_STREQ(chainCountText[0], c.text) << c.link;
    }

    const SDL_Surface* sprite = playerSpriteSurface[0];
    // The pitch is in bytes, and each pixel is a 16-bit word, so pitch / 2 words make up a row.
    const std::vector<Uint16> before(static_cast<const Uint16*>(sprite->pixels),
                                     static_cast<const Uint16*>(sprite->pixels) + sprite->pitch / 2 * sprite->h);
    int ticks = 0;
    // The 200-tick cap stops the loop if the counter never stops showing; a counter that works
    // should stop after 60 to 80 ticks.
    while (ChainCountShowing(0) && ticks < 200) {
        Advance(1);
        UpdateChainCount(0);
        ticks++;
    }
    EXPECT_GE(ticks, 60);
    EXPECT_LE(ticks, 80);
    const std::vector<Uint16> after(static_cast<const Uint16*>(sprite->pixels),
                                    static_cast<const Uint16*>(sprite->pixels) + sprite->pitch / 2 * sprite->h);
    EXPECT_EQ(after, before) << "the last frame cleans up after itself";
}

TEST_F(GameBoards, TheGlowTintsTheCandyWithItsColour)
{
    PaintSheet();
    character[0].hint = 1;
    grid[0][2][12] = 3;
    glow[0][2][12] = 1;
    // hintGlow is set one step below 15, the step at which glowArray holds 16, half of a full
    // weight of 32.
    hintGlow = 14;  // the next step is the strongest
    // Stamping hintTime with the current tick makes the hint due at once, so GlowBlobs draws it
    // now.
    hintTime[0] = static_cast<int>(GameTickCount());
    GlowBlobs(0);
    ASSERT_EQ(glowArray[15], 16);
    const Uint16 plain = static_cast<Uint16>((3 << 5) | 0);
    const Uint16 drawn = WordAt(playerSurface[0], 2 * 24 + 12, 12 * 24 + 12);
    EXPECT_NE(drawn, plain);
    // Halfway from the candy's word toward the glow colour, channel by channel.
    const int red = ((plain >> 10) & 31) * 16 + glowColors[3][0] * 16;
    EXPECT_EQ((drawn >> 10) & 31, red >> 5);
}

} // namespace

// The drop preview: each candy's shadow where the pair would come to rest
// dropped straight down, drawn on the sprite layer beside the pair and wiped
// with it; the board and the pair stay as they were.
TEST_F(GameBoards, TheDropPreviewShowsWhereThePairWouldRestAndChangesNothing)
{
    struct Case {
        const char* what;
        int column, rotation;
        MPoint firstRest, secondRest;  // column, row as h, v
    };
    // A stack of colours 3, 4 and 5 fills rows 10 to 12 of column 2, so a candy dropped down
    // column 2 rests at row 9, or at row 8 if the other candy lands below it. A candy dropped down
    // any other column rests at row 12.
    const Case cases[] = {
        {"side by side, each down its own column", 2, 0, {9, 2}, {12, 3}},
        {"the second above, in an empty column", 3, 3, {12, 3}, {11, 3}},
        {"the second below, on a stack", 2, 1, {8, 2}, {9, 2}},
    };
    const auto pixels = [] {
        const SDL_Surface* sprite = playerSpriteSurface[0];
        return std::vector<Uint16>(static_cast<const Uint16*>(sprite->pixels),
                                   static_cast<const Uint16*>(sprite->pixels) + sprite->pitch / 2 * sprite->h);
    };
    // A changed pixel counts as near a cell if it lies inside the cell's rectangle, widened by 2
    // pixels before it and 8 pixels after it on each axis.
    const auto near = [](const MPoint& cell, int x, int y) {
        MRect rect;
        CalcBlobRect(cell.h, cell.v, &rect);
        return x >= rect.left - 2 && x < rect.right + 8 && y >= rect.top - 2 && y < rect.bottom + 8;
    };
    PaintSheet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoards();
        Put(0, {{2, 10, 3}, {2, 11, 4}, {2, 12, 5}});
        blobX[0] = static_cast<signed char>(c.column);
        blobY[0] = 1;
        blobR[0] = static_cast<signed char>(c.rotation);
        colorA[0] = 1;
        colorB[0] = 2;
        signed char board[kGridAcross][kGridDown];
        // The board is copied so that the end of each case can show the preview left every cell as
        // it was.
        std::memcpy(board, grid[0], sizeof board);

        // The pair is drawn first without the preview and then with it, so the pixels that differ
        // between the two drawings are the preview alone.
        dropPreview = false;
        DrawSpriteBlobs(0, 0);
        const std::vector<Uint16> without = pixels();
        EraseSpriteBlobs(0);
        const std::vector<Uint16> wiped = pixels();
        dropPreview = true;
        DrawSpriteBlobs(0, 0);
        const std::vector<Uint16> with = pixels();

        const int pitch = playerSpriteSurface[0]->pitch / 2;
        int changed = 0, stray = 0, atFirst = 0, atSecond = 0;
        // Every pixel the preview changed must lie near one of the two rest cells. There must be
        // at least one near each cell, and none near neither.
        for (size_t i = 0; i < with.size(); i++) {
            if (with[i] == without[i])
                continue;
            const int x = static_cast<int>(i) % pitch, y = static_cast<int>(i) / pitch;
            changed++;
            atFirst += near(c.firstRest, x, y) ? 1 : 0;
            atSecond += near(c.secondRest, x, y) ? 1 : 0;
            stray += near(c.firstRest, x, y) || near(c.secondRest, x, y) ? 0 : 1;
        }
        EXPECT_GT(atFirst, 0);
        EXPECT_GT(atSecond, 0);
        EXPECT_EQ(stray, 0) << "of " << changed << " pixels changed";

        EraseSpriteBlobs(0);
        EXPECT_EQ(pixels(), wiped) << "the preview goes with the pair";
        EXPECT_EQ(std::memcmp(board, grid[0], sizeof board), 0);
        EXPECT_EQ(blobX[0], c.column);
        EXPECT_EQ(blobY[0], 1);
        EXPECT_EQ(blobR[0], c.rotation);
    }
    // dropPreview is global, so it is turned off here to keep later tests drawing without the
    // preview.
    dropPreview = false;
}
