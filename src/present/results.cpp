/*
 * Draws the post-match results screen and the two-player rounds set-up onto a canvas screen and
 * runs each one's input loop until something is picked. ShowResults wraps the ResultsShown in a
 * Screen. Compose paints the backdrop, the panel, the chain chart and the choice frames, then the
 * text between SDLU_AcquireSurface and SDLU_ReleaseSurface. Each frame it reads typed keys, then
 * the mouse, then asks the partner, if any. It recomposes only when the highlight or the partner's
 * news changed, but presents every frame so the cursor follows the mouse. ChooseRoundsToWin
 * follows the same loop with ComposeSetUp, and DrawRoundTally paints straight to the front surface
 * from the globals matchStats and roundsToWin.
 */
#include "present/results.h"

#include <algorithm>
#include <cstdio>

#include "platform/SDLU.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/stage.h"

namespace {

// A dark panel over the stage's backdrop: the text's contrast does not
// depend on the picture behind it.
const SDL_Rect kPanel = {50, 24, 540, 432};
// Like every colour here these are 5-bit channels that Fill scales to 8 bits, so {3, 3, 8} becomes
// 24, 24, 65.
const int kPanelRGB[3] = {3, 3, 8};
const int kTitleTop = 36;
const int kNamesTop = 92;
const int kFirstRowTop = 116;
const int kRowHeight = 22;
const int kLabelLeft = 84;
// With one board, Time played is centred at (372 + 372) / 2, column 0 itself; with two it sits
// between the columns at 432.
const int kColumnCentre[2] = {372, 492};
const int kChartLeft = 84;
const int kChartWidth = 472;
const int kChartMiddle = 340;
// Each chain link is a 4-pixel block, and at most 10 are drawn, so bars reach 40 pixels above or
// below the middle line at 340, clear of the label at 282 and the choices at 400.
const int kChartStep = 4;
const int kChartLabelTop = 282;
const int kChartSteps = 10;
// A short match's few stretches are not stretched across the whole chart.
const int kFewestColumns = 16;
const int kChoicesTop = 400;
const int kChoiceCentre[kResultsChoices] = {170, 320, 470};
const int kChoicePadding = 12;
const int kChoiceHeight = 26;
const int kNoteTop = 430;

// 5-bit colours, as the fonts take them.
const int kWhite[3] = {31, 31, 31};
const int kDim[3] = {24, 24, 26};
const int kLit[3] = {31, 29, 6};
const int kBoardColour[2][3] = {{31, 18, 10}, {10, 26, 31}};

// shown is a reference, so the ResultsShown passed to ShowResults must outlive the Screen; usable
// marks which choices can be picked and lit is the highlighted choice's index.
struct Screen : CanvasScreen {
    const ResultsShown& shown;
    bool usable[kResultsChoices];
    std::string note;
    int lit = 0;
};

// A channel of 31 maps to 255 and 24 maps to 24 * 255 / 31 = 197.
void Fill(SDL_Surface* surface, int left, int top, int width, int height, const int rgb[3])
{
    SDL_Rect rect = {static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(width),
                     static_cast<Uint16>(height)};
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, rgb[0] * 255 / 31, rgb[1] * 255 / 31, rgb[2] * 255 / 31));
}

// The pen starts at top and left, and SurfaceBlitCharacter advances it after each character; in
// this file it is only called between SDLU_AcquireSurface and SDLU_ReleaseSurface.
void Write(int font, const char* text, int top, int left, const int rgb[3])
{
    DuroveziFont* face = GetFont(font);
    MPoint pen = {static_cast<int16_t>(top), static_cast<int16_t>(left)};
    for (const char* c = text; *c != '\0'; c++)
        SurfaceBlitCharacter(face, static_cast<unsigned char>(*c), &pen, rgb[0], rgb[1], rgb[2], 0);
}

// For example, a text 100 pixels wide centred on 320 starts at 270.
void WriteCentred(int font, const char* text, int top, int centre, const int rgb[3])
{
    Write(font, text, top, centre - GetTextWidth(GetFont(font), text) / 2, rgb);
}

// Choice 0 takes its text from shown.again; kOthers[0] is never read.
const char* ChoiceText(const ResultsShown& shown, int choice)
{
    static const char* const kOthers[kResultsChoices] = {nullptr, "Watch replay", "Menu"};
    return choice == 0 ? shown.again : kOthers[choice];
}

// The rectangle that is both framed and clicked: the text width plus 12 on each side, 26 tall from
// 4 above the text. A 40-pixel "Menu" gives width 64, x = 470 - 32 = 438, y = 396.
SDL_Rect ChoiceArea(const ResultsShown& shown, int choice)
{
    const int width = GetTextWidth(GetFont(kSmallFont), ChoiceText(shown, choice)) + 2 * kChoicePadding;
    return {static_cast<Sint16>(kChoiceCentre[choice] - width / 2), static_cast<Sint16>(kChoicesTop - 4),
            static_cast<Uint16>(width), static_cast<Uint16>(kChoiceHeight)};
}

void WriteRows(const Screen& screen)
{
    const ResultsShown& shown = screen.shown;
    const MatchStats& stats = shown.stats;
    // With one board only column 0 is written, although every row also holds board[1]'s values.
    const int columns = shown.twoBoards ? 2 : 1;
    for (int player = 0; player < columns; player++)
        WriteCentred(kSmallFont, shown.names[player], kNamesTop, kColumnCentre[player], kLit);

    char time[16];
    FormatPlayTime(stats.ticksPlayed, time, sizeof time);
    struct Row {
        const char* label;
        int value[2];
    };
    const BoardStats* board = stats.board;
    const Row rows[] = {
        {"Rounds won", {board[0].roundsWon, board[1].roundsWon}},
        {"Score", {board[0].score, board[1].score}},
        {"Biggest chain", {board[0].biggestChain, board[1].biggestChain}},
        {"Garbage sent", {board[0].garbageSent, board[1].garbageSent}},
        {"Garbage received", {board[0].garbageReceived, board[1].garbageReceived}},
        {"Pieces per minute", {PiecesPerMinute(stats, 0), PiecesPerMinute(stats, 1)}},
    };
    // Time played always takes the first row at 116; each later row adds 22 before it is drawn, so
    // the first stat row sits at 138.
    int top = kFirstRowTop;
    Write(kSmallFont, "Time played", top, kLabelLeft, kWhite);
    WriteCentred(kSmallFont, time, top, (kColumnCentre[0] + kColumnCentre[columns - 1]) / 2, kWhite);
    for (const Row& row : rows) {
        // The address check picks out the Rounds won row, which is left out when the match was not
        // played in rounds, and the rows after it move up.
        if (!shown.rounds && &row == &rows[0])
            continue;
        top += kRowHeight;
        Write(kSmallFont, row.label, top, kLabelLeft, kWhite);
        for (int player = 0; player < columns; player++) {
            char value[16];
            std::snprintf(value, sizeof value, "%d", row.value[player]);
            WriteCentred(kSmallFont, value, top, kColumnCentre[player], kWhite);
        }
    }
}

// Each stretch of the match a column: the left board's longest chain in it
// stacked upward from the middle line, the right board's downward, a block
// a link, as the chain count stacks them on the board.
void DrawChains(const Screen& screen)
{
    const MatchStats& stats = screen.shown.stats;
    // used is at least 1. Dividing by at least 16 keeps short matches narrow: 5 stretches give 472
    // / 16 = 29-pixel columns, and 40 stretches give 11.
    const int used = std::max(StretchesUsed(stats), 1);
    const int width = kChartWidth / std::max(used, kFewestColumns);
    Fill(screen.canvas, kChartLeft, kChartMiddle, kChartWidth, 1, kDim);
    const int boards = screen.shown.twoBoards ? 2 : 1;
    for (int player = 0; player < boards; player++) {
        for (int stretch = 0; stretch < used; stretch++) {
            const int links = std::min<int>(stats.chainIn[player][stretch], kChartSteps);
            for (int link = 0; link < links; link++) {
                const int offset = (link + 1) * kChartStep;
                // The left board's link 0 fills 336 to 338 above the line; the right board's fills
                // 342 to 344 below it, and link 9 reaches 378 to 380.
                const int top = player == 0 ? kChartMiddle - offset : kChartMiddle + offset - kChartStep + 2;
                // Blocks are inset a pixel on each side but stay at least one pixel wide when
                // columns are very narrow.
                Fill(screen.canvas, kChartLeft + stretch * width + 1, top, std::max(width - 2, 1), kChartStep - 1,
                     kBoardColour[player]);
            }
        }
    }
}

void Compose(Screen& screen)
{
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, to = whole;
    // The whole backdrop is blitted first, so each Compose repaints everything and nothing from
    // the previous frame remains.
    SDLU_BlitSurface(screen.backdrop, &whole, screen.canvas, &to);
    Fill(screen.canvas, kPanel.x, kPanel.y, kPanel.w, kPanel.h, kPanelRGB);
    DrawChains(screen);
    // Only the lit choice gets a frame.
    for (int choice = 0; choice < kResultsChoices; choice++) {
        if (choice != screen.lit)
            continue;
        // The highlight is a frame as well as a colour.
        const SDL_Rect area = ChoiceArea(screen.shown, choice);
        // Filling the area lit and then its inside with the panel colour leaves a 2-pixel frame.
        Fill(screen.canvas, area.x, area.y, area.w, area.h, kLit);
        Fill(screen.canvas, area.x + 2, area.y + 2, area.w - 4, area.h - 4, kPanelRGB);
    }

    SDLU_AcquireSurface(screen.canvas);
    WriteCentred(kBigFont, screen.shown.title, kTitleTop, kPictureWidth / 2, kWhite);
    WriteRows(screen);
    Write(kTinyFont, "Chains over the match", kChartLabelTop, kChartLeft, kWhite);
    for (int choice = 0; choice < kResultsChoices; choice++) {
        // Lit wins over usable; a choice that cannot be picked is dimmed.
        const int* colour = choice == screen.lit ? kLit : screen.usable[choice] ? kWhite : kDim;
        WriteCentred(kSmallFont, ChoiceText(screen.shown, choice), kChoicesTop, kChoiceCentre[choice], colour);
    }
    WriteCentred(kSmallFont, screen.note.c_str(), kNoteTop, kPictureWidth / 2, kWhite);
    SDLU_ReleaseSurface(screen.canvas);
}

void Present(Screen& screen)
{
    PresentWithCursor(screen.canvas, screen.mouse, screen.cursorSave);
}

// Only usable choices are hit, with half-open bounds; -1 when the mouse is over none.
int ChoiceUnderMouse(const Screen& screen)
{
    for (int choice = 0; choice < kResultsChoices; choice++) {
        const SDL_Rect area = ChoiceArea(screen.shown, choice);
        if (screen.usable[choice] && screen.mouse.h >= area.x && screen.mouse.h < area.x + area.w &&
            screen.mouse.v >= area.y && screen.mouse.v < area.y + area.h)
            return choice;
    }
    return -1;
}

} // namespace

// Skips unusable choices in the arrow's direction without wrapping: from 0, Right with usable
// {true, false, true} gives 2, and Right from 2 stays at 2. Any other key leaves step at 0, so the
// loop does not run.
int MoveResultsHighlight(int lit, SDLKey key, const bool usable[kResultsChoices])
{
    int step = 0;
    if (key == SDLK_LEFT || key == SDLK_UP)
        step = -1;
    else if (key == SDLK_RIGHT || key == SDLK_DOWN)
        step = 1;
    for (int next = lit + step; step != 0 && next >= 0 && next < kResultsChoices; next += step) {
        if (usable[next])
            return next;
    }
    return lit;
}

// Ticks run at 60 a second: 7530 ticks are 125 seconds, "2:05"; the minutes are not capped.
void FormatPlayTime(uint32_t ticks, char* text, size_t size)
{
    const uint32_t seconds = ticks / 60;
    std::snprintf(text, size, "%u:%02u", seconds / 60, seconds % 60);
}

namespace {

// The two-player set-up: how many rounds win the match, then Start.
const int kRoundsTop = 200;
// Click areas around the "<" and ">" drawn at kRoundsTop, centred on x = 220 and x = 420.
const SDL_Rect kFewer = {200, kRoundsTop - 6, 40, 36};
const SDL_Rect kMore = {400, kRoundsTop - 6, 40, 36};
const int kStartTop = 300;

bool Inside(const SDL_Rect& area, MPoint point)
{
    return point.h >= area.x && point.h < area.x + area.w && point.v >= area.y && point.v < area.y + area.h;
}

// Sized like ChoiceArea, centred on the picture.
SDL_Rect StartArea()
{
    const int width = GetTextWidth(GetFont(kSmallFont), "Start") + 2 * kChoicePadding;
    return {static_cast<Sint16>(kPictureWidth / 2 - width / 2), static_cast<Sint16>(kStartTop - 4),
            static_cast<Uint16>(width), static_cast<Uint16>(kChoiceHeight)};
}

// Start is always framed as lit, since it is the only choice; an arrow is dimmed once the count is
// at its limit in that direction.
void ComposeSetUp(SDL_Surface* canvas, SDL_Surface* backdrop, int rounds)
{
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, to = whole;
    SDLU_BlitSurface(backdrop, &whole, canvas, &to);
    Fill(canvas, kPanel.x, kPanel.y, kPanel.w, kPanel.h, kPanelRGB);
    const SDL_Rect start = StartArea();
    Fill(canvas, start.x, start.y, start.w, start.h, kLit);
    Fill(canvas, start.x + 2, start.y + 2, start.w - 4, start.h - 4, kPanelRGB);
    char count[4];
    std::snprintf(count, sizeof count, "%d", rounds);
    SDLU_AcquireSurface(canvas);
    WriteCentred(kBigFont, "TWO PLAYERS", kTitleTop, kPictureWidth / 2, kWhite);
    WriteCentred(kSmallFont, "The first to win this many rounds wins the match", 140, kPictureWidth / 2, kWhite);
    WriteCentred(kBigFont, "<", kRoundsTop, kFewer.x + kFewer.w / 2, rounds > 1 ? kWhite : kDim);
    WriteCentred(kBigFont, count, kRoundsTop, kPictureWidth / 2, kLit);
    WriteCentred(kBigFont, ">", kRoundsTop, kMore.x + kMore.w / 2, rounds < kMostRoundsToWin ? kWhite : kDim);
    WriteCentred(kSmallFont, "Start", kStartTop, kPictureWidth / 2, kLit);
    WriteCentred(kTinyFont, "Left and right choose, Return starts, Escape goes back", 360, kPictureWidth / 2,
                 kDim);
    SDLU_ReleaseSurface(canvas);
}

} // namespace

// Unlike MoveResultsHighlight, Down lowers and Up raises; the result stays within 1 to
// kMostRoundsToWin.
int StepRoundsToWin(int rounds, SDLKey key)
{
    if (key == SDLK_LEFT || key == SDLK_DOWN)
        return std::max(rounds - 1, 1);
    if (key == SDLK_RIGHT || key == SDLK_UP)
        return std::min(rounds + 1, kMostRoundsToWin);
    return rounds;
}

bool ChooseRoundsToWin(int* rounds)
{
    CanvasScreen screen;
    OpenCanvasScreen(screen);
    // A stored count outside the range still opens on a valid one.
    int chosen = std::clamp(*rounds, 1, kMostRoundsToWin);
    ComposeSetUp(screen.canvas, screen.backdrop, chosen);
    SDLU_StartWatchingTyping();
    QuickFadeIn();

    int answer = -1;
    // Taken from the button's state at opening, so a button already held does not count; only a
    // press after a release acts.
    bool wasDown = SDLU_Button() != 0;
    while (answer < 0 && !RunIsOver()) {
        const int before = chosen;
        char typed;
        SDLKey key;
        // Keys are read until one decides the answer; Escape answers 0.
        while (answer < 0 && SDLU_CheckTyping(&typed, &key)) {
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE)
                answer = 1;
            else if (key == SDLK_ESCAPE)
                answer = 0;
            else
                chosen = StepRoundsToWin(chosen, key);
        }
        SDLU_GetMouse(&screen.mouse);
        const bool down = SDLU_Button() != 0;
        // Once a key has decided, the mouse is ignored for that frame.
        if (down && !wasDown && answer < 0) {
            if (Inside(kFewer, screen.mouse))
                chosen = StepRoundsToWin(chosen, SDLK_LEFT);
            else if (Inside(kMore, screen.mouse))
                chosen = StepRoundsToWin(chosen, SDLK_RIGHT);
            else if (Inside(StartArea(), screen.mouse))
                answer = 1;
        }
        wasDown = down;
        // Recompose only on a change, but present every frame so the cursor moves.
        if (chosen != before)
            ComposeSetUp(screen.canvas, screen.backdrop, chosen);
        PresentWithCursor(screen.canvas, screen.mouse, screen.cursorSave);
        SDLU_Yield();
    }
    SDLU_StopWatchingTyping();
    QuickFadeOut();
    CloseCanvasScreen(screen);
    // On Escape, or when the run ends, *rounds keeps its value.
    if (answer == 1)
        *rounds = chosen;
    return answer == 1;
}

// Paints a temporary 16-bit surface the size of the rectangle, blits it to the front surface and
// frees it. The tally reads like "2-1", and a roundsToWin of 0 or less shows "ROUNDS" instead of a
// target.
void DrawRoundTally(const MRect& where)
{
    const int width = where.right - where.left, height = where.bottom - where.top;
    SDL_Rect size = {0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Surface* work = SDLU_InitSurface(&size, 16);
    Fill(work, 0, 0, width, height, kPanelRGB);
    char tally[16], target[16];
    std::snprintf(tally, sizeof tally, "%d-%d", matchStats.board[0].roundsWon, matchStats.board[1].roundsWon);
    std::snprintf(target, sizeof target, roundsToWin > 0 ? "FIRST TO %d" : "ROUNDS", roundsToWin);
    SDLU_AcquireSurface(work);
    WriteCentred(kBigFont, tally, 2, width / 2, kWhite);
    WriteCentred(kTinyFont, target, height - 14, width / 2, kLit);
    SDLU_ReleaseSurface(work);
    SDL_Rect from = size, screen;
    SDLU_MRectToSDLRect(&where, &screen);
    SDLU_BlitFrontSurface(work, &from, &screen);
    SDL_FreeSurface(work);
}

// What the partner says changes the screen; a highlight on a choice no
// longer there goes to Menu, which always is.
bool Hear(Screen& screen, const ResultsNews& news)
{
    // Watch replay stays unusable without a replay, whatever the news says.
    bool usable[kResultsChoices];
    std::copy(news.usable, news.usable + kResultsChoices, usable);
    usable[static_cast<int>(ResultsChoice::kWatchReplay)] &= screen.shown.replay;
    // Returns true only when the note or the usable choices changed, which tells the caller to
    // recompose.
    if (news.note == screen.note && std::equal(usable, usable + kResultsChoices, screen.usable))
        return false;
    screen.note = news.note;
    std::copy(usable, usable + kResultsChoices, screen.usable);
    // For example, with Play again lit and the partner making it unusable, lit moves to index 2.
    if (!screen.usable[screen.lit])
        screen.lit = static_cast<int>(ResultsChoice::kMenu);
    return true;
}

ResultsChoice ShowResults(const ResultsShown& shown, const ResultsPartner& partner)
{
    // The base CanvasScreen is default-built; Play again and Menu start usable, Watch replay only
    // with a replay. The partner is asked once with -1 before the first Compose, so the opening
    // picture already carries its note.
    Screen screen{{}, shown, {true, shown.replay, true}, ""};
    if (partner)
        Hear(screen, partner(-1));
    OpenCanvasScreen(screen);
    Compose(screen);
    Present(screen);
    // A pick made while the screen still fades in counts.
    SDLU_StartWatchingTyping();
    QuickFadeIn();

    int picked = -1;
    // As in ChooseRoundsToWin, only a press after a release picks.
    bool wasDown = SDLU_Button() != 0;
    while (picked < 0 && !RunIsOver()) {
        const int before = screen.lit;
        char typed;
        SDLKey key;
        while (picked < 0 && SDLU_CheckTyping(&typed, &key)) {
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE)
                picked = screen.lit;
            else if (key == SDLK_ESCAPE)
                picked = static_cast<int>(ResultsChoice::kMenu);
            else
                screen.lit = MoveResultsHighlight(screen.lit, key, screen.usable);
        }
        const MPoint was = screen.mouse;
        SDLU_GetMouse(&screen.mouse);
        const int hovered = ChoiceUnderMouse(screen);
        // Hovering moves the highlight only when the mouse actually moved, so a still mouse over
        // one choice does not undo the arrow keys.
        if ((was.h != screen.mouse.h || was.v != screen.mouse.v) && hovered >= 0)
            screen.lit = hovered;
        const bool down = SDLU_Button() != 0;
        if (down && !wasDown && hovered >= 0 && picked < 0)
            picked = hovered;
        wasDown = down;
        bool heard = false;
        if (partner) {
            // The partner hears every frame's pick, and its close replaces it, so a local pick
            // closes the screen only once the partner returns it; -1 keeps it open.
            const ResultsNews news = partner(picked);
            picked = news.close;
            heard = Hear(screen, news);
        }
        if (screen.lit != before || heard)
            Compose(screen);
        Present(screen);
        SDLU_Yield();
    }
    SDLU_StopWatchingTyping();
    // Playing again is what the player is waiting for: no fade holds it up.
    if (picked != static_cast<int>(ResultsChoice::kPlayAgain))
        QuickFadeOut();
    CloseCanvasScreen(screen);
    // picked is still -1 when the loop ended because the run is over; that becomes Menu.
    return picked < 0 ? ResultsChoice::kMenu : static_cast<ResultsChoice>(picked);
}
