/*
 * The Replays screen. ReplayList gathers the replay file names of a folder, sorted newest first,
 * and turns a file's summary into a display line only when that line is first drawn.
 * ShowReplayList runs the screen's loop: it drains typed keys, follows the mouse, and recomposes
 * the canvas only when something changed, though it presents every pass. ListScreen holds the
 * list, the chosen index and the index of the page's top line, and Choose keeps the chosen line on
 * the page. Watch reads the chosen file and plays it, or leaves the reason as a message under the
 * list.
 */
#include "flow/replaylist.h"

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "flow/playback.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/folders.h"
#include "prefs/prefs.h"
#include "prefs/replayfile.h"
#include "present/menufocus.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"

static const int kLinesShown = 10;
static const int kFirstLineTop = 90;
static const int kLineHeight = 32;
static const int kLineLeft = 40;
static const int kLineRight = 600;
static const int kMessageTop = 420;
// Reaching 10 pixels past each side of the lines, down to 32 below the message's top.
static const MRect kListArea = {20, kLineLeft - 10, kMessageTop + 32, kLineRight + 10};

// A match between two players told by its mode and tally, "2 players, 2-1":
// their stages are drawn at random, so a stage number would say nothing.
static std::string MatchTally(const ReplaySummary& summary)
{
    // Two counts and the longer label fit in 48 bytes; snprintf cuts anything longer rather than
    // overrunning.
    char text[48];
    std::snprintf(text, sizeof text, "%s, %d-%d", summary.kind == ReplayKind::kNetwork ? "network" : "2 players",
                  summary.roundsWon[0], summary.roundsWon[1]);
    return text;
}

ReplayList::ReplayList(const std::string& folder)
{
    // An empty folder name gives an empty list without touching the file system.
    if (folder.empty())
        return;
    // A folder that cannot be opened also leaves the list empty; each path is the folder name and
    // the file name joined as they stand.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* found = readdir(dir)) {
            if (IsReplayFileName(found->d_name))
                entries_.push_back({folder + found->d_name, "", false});
        }
        closedir(dir);
    }
    // The names begin with the date and time, so they sort as the matches were played.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.path > b.path; });
}

const std::string& ReplayList::Line(int index)
{
    Entry& entry = entries_[index];
    // A file is read at most once per entry; an unreadable file's problem text is kept and reused
    // too.
    if (entry.read)
        return entry.line;
    const ReplaySummary summary = ReadReplaySummary(entry.path);
    char line[160];
    if (!summary.ok) {
        std::snprintf(line, sizeof line, "%s", summary.problem.c_str());
    } else {
        const time_t date = static_cast<time_t>(summary.date);
        char when[32] = "";
        // The date is turned into the local time, as year-month-day hours:minutes.
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", std::localtime(&date));
        // Two-player and network matches show the tally and the first score; every other kind
        // shows its name, the stage reached and the score.
        if (summary.kind == ReplayKind::kTwoPlayers || summary.kind == ReplayKind::kNetwork)
            std::snprintf(line, sizeof line, "%s   %s   %d", when, MatchTally(summary).c_str(),
                          static_cast<int>(summary.scores[0]));
        else
            std::snprintf(line, sizeof line, "%s   %s   stage %d   %d", when, ReplayKindName(summary.kind),
                          summary.stageReached, static_cast<int>(summary.scores[0]));
    }
    entry.line = line;
    entry.read = true;
    return entry.line;
}

namespace {

struct ListScreen : CanvasScreen {
    // The folder is read each time the screen is made, so matches recorded since the last visit
    // appear.
    ReplayList entries{ReplayFolder()};
    int chosen = 0;
    int first = 0;
    std::string message;
};

void DrawText(DuroveziFont* font, const std::string& text, int top, int left, int r, int g, int b)
{
    // An MPoint takes the top first, then the left.
    MPoint pen = {static_cast<int16_t>(top), static_cast<int16_t>(left)};
    for (const char c : text) {
        // Characters from the right edge on are dropped: a long line is cut, never wrapped.
        if (pen.h >= kLineRight)
            break;
        SurfaceBlitCharacter(font, static_cast<unsigned char>(c), &pen, r, g, b, 1);
    }
}

void Compose(ListScreen& screen)
{
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, to = whole;
    SDLU_BlitSurface(screen.backdrop, &whole, screen.canvas, &to);
    SDLU_AcquireSurface(screen.canvas);
    DuroveziFont* big = GetFont(kBigFont);
    DrawText(big, "REPLAYS", 30, (kPictureWidth - GetTextWidth(big, "REPLAYS")) / 2, 31, 31, 31);
    DuroveziFont* font = GetFont(kSmallFont);
    if (screen.entries.Size() == 0)
        DrawText(font, "No match has been recorded yet.", kFirstLineTop, kLineLeft, 31, 31, 31);
    // Only the page's lines go through Line, so a visit reads at most ten summaries per page
    // shown.
    for (int i = 0; i < kLinesShown && screen.first + i < screen.entries.Size(); i++) {
        const int index = screen.first + i;
        const bool lit = index == screen.chosen;
        const int top = kFirstLineTop + kLineHeight * i;
        DrawText(font, screen.entries.Line(index), top, kLineLeft, lit ? 31 : 26, lit ? 28 : 26, lit ? 8 : 28);
        if (lit)
            DrawFocusFrame(screen.canvas, {static_cast<int16_t>(top - 6), kLineLeft - 6,
                                           static_cast<int16_t>(top + kLineHeight - 8), kLineRight + 6});
    }
    if (!screen.message.empty())
        DrawText(font, screen.message, kMessageTop, kLineLeft, 31, 20, 20);
    SDLU_ReleaseSurface(screen.canvas);
}

void Present(ListScreen& screen)
{
    PresentWithCursor(screen.canvas, screen.mouse, screen.cursorSave);
}

void Choose(ListScreen& screen, int index)
{
    const int count = screen.entries.Size();
    if (count == 0)
        return;
    screen.chosen = std::clamp(index, 0, count - 1);
    if (screen.chosen < screen.first)
        screen.first = screen.chosen;
    if (screen.chosen >= screen.first + kLinesShown)
        screen.first = screen.chosen - kLinesShown + 1;
}

int LineUnderMouse(const ListScreen& screen)
{
    // Division truncates toward zero: a mouse at 70 gives (70 - 90) / 32 = 0, so the row alone
    // cannot tell a point above the list; the test of mouse.v below catches it.
    const int row = (screen.mouse.v - kFirstLineTop) / kLineHeight;
    if (screen.mouse.v < kFirstLineTop || row >= kLinesShown || screen.mouse.h < kLineLeft ||
        screen.mouse.h >= kLineRight)
        return -1;
    const int index = screen.first + row;
    // A row past the end of a short list gives -1.
    return index < screen.entries.Size() ? index : -1;
}

// Watches the chosen match, or says why it cannot be watched.
void Watch(ListScreen& screen)
{
    if (screen.entries.Size() == 0)
        return;
    const std::string& path = screen.entries.Path(screen.chosen);
    const ReplayFile file = ReadReplay(path);
    // The file's problem is copied first so that ReplayWatchable can write its own reason over it.
    std::string problem = file.problem;
    if (!file.ok || !ReplayWatchable(file, &problem)) {
        // Only the name after the last '/' is shown; with no '/', find_last_of gives npos, which
        // plus one wraps to 0 and keeps the whole path.
        screen.message = path.substr(path.find_last_of('/') + 1) + ": " + problem;
        return;
    }
    screen.message.clear();
    QuickFadeOut();
    WatchReplay(file);
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight};
    // After the replay the screen is blanked and brightness set straight back to full.
    SDL_FillRect(frontSurface, &whole, 0);
    SDLU_Flip(frontSurface);
    SDLU_SetBrightness(1.0f);
}

} // namespace

void ShowReplayList()
{
    ListScreen screen;
    OpenCanvasScreen(screen);
    // The pale sky darkened where the list is written, so its light text reads.
    ShadeForText(screen.backdrop, kListArea);
    Compose(screen);
    Present(screen);
    QuickFadeIn();
    SDLU_StartWatchingTyping();

    // wasDown starts with the button's present state, so a button still held on entry is not taken
    // as a press.
    bool leave = false, wasDown = SDLU_Button() != 0;
    while (!leave && !finished) {
        bool changed = false, watch = false;
        char typed;
        SDLKey key;
        while (SDLU_CheckTyping(&typed, &key)) {
            switch (key) {
            case SDLK_UP:
                Choose(screen, screen.chosen - 1);
                changed = true;
                break;
            case SDLK_DOWN:
                Choose(screen, screen.chosen + 1);
                changed = true;
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
                watch = true;
                break;
            case SDLK_ESCAPE:
                leave = true;
                break;
            default:
                break;
            }
        }
        const MPoint before = screen.mouse;
        SDLU_GetMouse(&screen.mouse);
        const bool down = SDLU_Button() != 0;
        const int hovered = LineUnderMouse(screen);
        // Hovering takes the highlight only when the mouse moved, so a resting pointer never takes
        // it back from the arrow keys.
        if ((before.h != screen.mouse.h || before.v != screen.mouse.v) && hovered >= 0 && hovered != screen.chosen) {
            Choose(screen, hovered);
            changed = true;
        }
        // Only a press, down now and up on the last pass, over a line watches.
        if (down && !wasDown && hovered >= 0)
            watch = true;
        wasDown = down;

        // Escape in the same pass wins over watching.
        if (watch && !leave) {
            Watch(screen);
            SDLU_StartWatchingTyping();
            changed = true;
        }
        if (changed)
            Compose(screen);
        // Presenting every pass keeps the cursor following the mouse even when nothing was
        // recomposed.
        Present(screen);
        SDLU_Yield();
    }
    SDLU_StopWatchingTyping();
    QuickFadeOut();
    CloseCanvasScreen(screen);
}
