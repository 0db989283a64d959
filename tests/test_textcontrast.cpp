// Every text the screens draw stands out from what lies behind it by at
// least 4.5:1 (the ratio of relative luminances, each plus 0.05). Each
// screen is drawn twice with the generated pictures: once with font strips
// whose glyphs are the real ones in solid ink, once with blank strips of the
// same widths. What differs is the text and its shadow; a pixel with
// nothing differing on the diagonal up-left of it, as far as the longest
// shadow reaches, cannot be shadow (a shadow lies right of and below the
// ink casting it), so it is ink, and its colour is compared with the same
// pixel of the blank drawing.
#include "dialogfixture.h"

#include <SDL_image.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "present/keyselect.h"
#include "flow/endings.h"
#include "render/gworld.h"
#include "flow/playback.h"
#include "flow/replaylist.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "present/results.h"
#include "present/dialogs.h"
#include "render/graphics.h"
#include "present/zapshow.h"
#include "present/boardview.h"
#include "rules/stage.h"

namespace {

const double kFloor = 4.5;
// The countdown digit's shadow reaches 8 pixels; every other text's, one.
const int kLongestShadow = 8;
// Share of a screen's ink pixels allowed under the floor: single pixels
// where a glyph's corner meets an edge of the picture beneath.
const double kStrayShare = 0.01;

double Linear(int channel)
{
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// A 5-6-5 screen word's relative luminance.
double Luminance(Uint16 word)
{
    const int r = (word >> 11) & 31, g = (word >> 5) & 63, b = word & 31;
    return 0.2126 * Linear(r * 255 / 31) + 0.7152 * Linear(g * 255 / 63) + 0.0722 * Linear(b * 255 / 31);
}

double Ratio(Uint16 a, Uint16 b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Screen = std::vector<Uint16>;

struct Finding {
    int ink = 0;
    int under = 0;
    double worst = 99;
    int worstX = -1, worstY = -1;
};

Finding Measure(const Screen& text, const Screen& blank)
{
    Finding found;
    auto differs = [&](int x, int y) {
        return x >= 0 && y >= 0 && text[y * 640 + x] != blank[y * 640 + x];
    };
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            if (!differs(x, y))
                continue;
            bool shadow = false;
            for (int reach = 1; reach <= kLongestShadow; reach++)
                shadow = shadow || differs(x - reach, y - reach);
            if (shadow)
                continue;
            const double ratio = Ratio(text[y * 640 + x], blank[y * 640 + x]);
            found.ink++;
            if (ratio < kFloor)
                found.under++;
            if (ratio < found.worst) {
                found.worst = ratio;
                found.worstX = x;
                found.worstY = y;
            }
        }
    return found;
}

Screen Capture()
{
    Screen words(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            words[y * 640 + x] = WordAt(frontSurface, x, y);
    return words;
}

// Columns of a strip's glyphs for some of its characters, read from the
// marker row as the font loader reads it.
std::vector<bool> GlyphColumns(const GreyPicture& strip, const unsigned char* characters,
                               const std::vector<unsigned char>& wanted)
{
    std::vector<bool> columns(strip.width, false);
    const uint8_t* markers = &strip.bytes[(strip.height - 1) * strip.width];
    int position = 0;
    while (position < strip.width && markers[position] == 255)
        position++;
    const int margin = position;
    for (const unsigned char* c = characters; *c != 0; c++) {
        while (position < strip.width && markers[position] != 255)
            position++;
        const int start = position;
        while (position < strip.width && markers[position] == 255)
            position++;
        if (std::find(wanted.begin(), wanted.end(), *c) != wanted.end())
            for (int x = start + margin / 2; x < position - margin / 2 && x < strip.width; x++)
                columns[x] = true;
    }
    return columns;
}

// The generated strip with its text's ink made solid, or taken away; the
// marker row stays, so every glyph keeps its place and width. What is not
// text stays as drawn in both: the mouse arrow, the dashed line, the
// credits panel and the ring around the pop-up scores.
GreyPicture Variant(int number, bool ink)
{
    const std::string path = "Sugarquake-Data/PICT_" + std::to_string(number) + ".png";
    SDL_Surface* strip = IMG_Load(path.c_str());
    if (strip == nullptr)
        return MakeGreyPicture(1, 1);
    GreyPicture drawn = MakeGreyPicture(strip->w, strip->h);
    SDL_LockSurface(strip);
    for (int y = 0; y < strip->h; y++)
        for (int x = 0; x < strip->w; x++) {
            const Uint8 index = static_cast<const Uint8*>(strip->pixels)[y * strip->pitch + x];
            drawn.Set(x, y, strip->format->palette->colors[index].r);
        }
    SDL_UnlockSurface(strip);
    SDL_FreeSurface(strip);
    if (number == kZapOutlineFont || number == kPanelFont || number == kDashedLineFont)
        return drawn;
    std::vector<bool> keep(drawn.width, false);
    if (number == kSmallFont)
        keep = GlyphColumns(drawn, kFontCharacters[number - kFirstFont], {kCursorFillGlyph, kCursorOutlineGlyph});
    GreyPicture out = drawn;
    for (int y = 0; y < drawn.height - 1; y++)
        for (int x = 0; x < drawn.width; x++)
            if (!keep[x])
                out.Set(x, y, ink && drawn.bytes[y * drawn.width + x] < 128 ? 0 : 255);
    return out;
}

class TextContrast : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The generated pictures, each linked into the test's own folder.
        if (DIR* dir = opendir("Sugarquake-Data")) {
            char here[512];
            ASSERT_NE(getcwd(here, sizeof here), nullptr);
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                const std::string target = folder + "/" + entry->d_name;
                std::remove(target.c_str());
                ASSERT_EQ(symlink((std::string(here) + "/Sugarquake-Data/" + entry->d_name).c_str(), target.c_str()), 0);
            }
            closedir(dir);
        }
        for (int font = kFirstFont; font < kFirstFont + kFontCount; font++) {
            inked.push_back(Variant(font, true));
            blanked.push_back(Variant(font, false));
        }
        backdropSurface = LoadPICTAsSurface(BackdropPicture(0), 16);
        SDL_FreeSurface(boardSurface[0]);
        boardSurface[0] = LoadPICTAsSurface(BoardPicture(0), 16);
    }

    void TearDown() override
    {
        SDL_FreeSurface(backdropSurface);
        backdropSurface = nullptr;
        DialogTest::TearDown();
    }

    void UseFonts(const std::vector<GreyPicture>& strips)
    {
        for (int index = 0; index < kFontCount; index++) {
            const std::string path = PictureFile(folder, kFirstFont + index, ".png");
            std::remove(path.c_str());
            WritePNG(path, strips[index]);
        }
        InitFont();
    }

    // Draws a screen with solid and with blank text, and measures the one against the other.
    Finding Check(const std::function<Screen()>& draw)
    {
        UseFonts(inked);
        const Screen text = draw();
        UseFonts(blanked);
        const Screen blank = draw();
        return Measure(text, blank);
    }

    static void ShowStage(int stage)
    {
        SDL_FreeSurface(backdropSurface);
        backdropSurface = LoadPICTAsSurface(BackdropPicture(stage), 16);
        SDL_FreeSurface(boardSurface[0]);
        boardSurface[0] = LoadPICTAsSurface(BoardPicture(stage), 16);
        SDL_Rect whole = {0, 0, 640, 480}, to = whole;
        SDLU_BlitSurface(backdropSurface, &whole, frontSurface, &to);
    }

    std::vector<GreyPicture> inked, blanked;
};

void Expect(const Finding& found, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_GT(found.ink, 0) << "no text found";
    EXPECT_LE(found.under, found.ink * kStrayShare)
        << found.under << " of " << found.ink << " ink pixels under " << kFloor << ":1; the worst "
        << found.worst << ":1 at " << found.worstX << ", " << found.worstY;
}

const int kStages[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

// The DEMO label, the replay viewer's state and the network match's lines
// over every stage's backdrop, and the network's waiting screen on black.
TEST_F(TextContrast, BoxesOverEveryBackdrop)
{
    InitGame(kPlayerControl, kAIControl);
    for (const int stage : kStages) {
        Expect(Check([&] {
                   ShowStage(stage);
                   ShowReplayOverlay({3, 12, true, true});
                   ShowTextBox({300, 256, 340, 384}, {{GetFont(kBigFont), "DEMO", 6, 31, 31, 31}});
                   ShowTextBox({10, 76, 46, 220}, {{GetFont(kBigFont), "YOU", 4, 31, 31, 0}});
                   ShowTextBox({180, 40, 300, 600}, {{GetFont(kSmallFont), "Waiting for the other player...", 40, 31, 31, 31}},
                               true);
                   return Capture();
               }),
               "stage " + std::to_string(stage));
    }
}

struct DialogCase {
    const char* name;
    int kind;
    int mouseX, mouseY;  // over an item, to light it
    int lastFrame;       // the countdown's last digit is its reddest
};

const DialogCase kDialogs[] = {
    {"pause", kPauseDialog, 10, 10, 120},
    {"pause, Music lit", kPauseDialog, 250, 250, 120},
    {"continue", kContinueDialog, 10, 10, 960},
    {"continue, Yes lit", kContinueDialog, 240, 290, 120},
    {"high score", kHiScoreDialog, 10, 10, 120},
    {"controls", kControlsDialog, 10, 10, 120},
    {"controls, OK lit", kControlsDialog, 230, 345, 120},
    {"network game", kNetworkDialog, 10, 10, 120},
    {"settings", kSettingsDialog, 10, 10, 120},
    {"settings, key repeat rate lit", kSettingsDialog, 200, 240, 120},
};

// Every dialog over every stage, at several moments of its colour cycle.
TEST_F(TextContrast, Dialogs)
{
    std::strcpy(highScoreName, "Anne");
    for (const DialogCase& dialog : kDialogs) {
        for (const int stage : kStages) {
            for (const int frames : {30, dialog.lastFrame}) {
                float colours[4][3];
                float increase = 0;
                bool first = true;
                Expect(Check([&] {
                           ShowStage(stage);
                           ForgetTheButton();
                           Mouse(dialog.mouseX, dialog.mouseY, false);
                           continueTimeOut = false;
                           OpenDialog(dialog.kind);
                           // Both drawings in the same colours: the box picks them at random.
                           if (first) {
                               std::memcpy(colours, backColor, sizeof colours);
                               increase = colorInc;
                           } else {
                               std::memcpy(backColor, colours, sizeof colours);
                               colorInc = increase;
                           }
                           first = false;
                           for (int frame = 0; frame < frames; frame++)
                               RunDialogFrame();
                           const Screen shown = Capture();
                           dialogItem = kNoItem;
                           CloseDialog();
                           return shown;
                       }),
                       std::string(dialog.name) + " over stage " + std::to_string(stage) + " after " +
                           std::to_string(frames) + " frames");
            }
        }
    }
}

// The list of replays: a lit line, unlit ones and the message naming why the
// lit one cannot be watched, over the pale sky.
TEST_F(TextContrast, ReplayList)
{
    const std::string replays = ReplayFolder();
    ASSERT_FALSE(replays.empty());
    std::vector<std::string> files;
    for (const char* name : {"2026-01-01_10-00-00_vs-cpu.sqreplay", "2026-01-02_10-00-00_solo.sqreplay",
                             "2026-01-03_10-00-00_two-players.sqreplay"}) {
        files.push_back(replays + name);
        FILE* file = std::fopen(files.back().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a replay", file);
        std::fclose(file);
    }
    Expect(Check([&] {
               Screen shown;
               int reads = 0;
               millisecondSource = ReadRunningClock;
               OnClockRead() = [&] {
                   reads++;
                   if (reads == 200)
                       Type(13, SDLK_RETURN);
                   if (reads == 400) {
                       shown = Capture();
                       Type(27, SDLK_ESCAPE);
                   }
               };
               ShowReplayList();
               OnClockRead() = nullptr;
               return shown;
           }),
           "replay list");
    for (const std::string& file : files)
        std::remove(file.c_str());
}

// The screens after a match (over the network too, with the other player's
// word under the choices and Watch replay dimmed) and before two players'
// match, caught while they wait for a choice; Escape then backs out of each.
TEST_F(TextContrast, ResultsAndTheTwoPlayerSetUp)
{
    ResultsShown shown = {};
    shown.stats.ticksPlayed = 3 * 60 * 60;
    shown.stats.stretchTicks = kFirstStretchTicks;
    shown.stats.board[0] = {12345, 4, 9, 3, 120, 2};
    shown.stats.board[1] = {6789, 2, 3, 9, 110, 1};
    for (int stretch = 0; stretch < 36; stretch++) {
        shown.stats.chainIn[0][stretch] = static_cast<uint8_t>(stretch % 5);
        shown.stats.chainIn[1][stretch] = static_cast<uint8_t>(stretch % 3);
    }
    shown.title = "PLAYER 1 WINS";
    shown.names[0] = "PLAYER 1";
    shown.names[1] = "PLAYER 2";
    shown.twoBoards = shown.rounds = shown.replay = true;
    shown.again = "Rematch";
    const std::function<void()> screens[] = {
        [&] { ShowResults(shown); },
        [&] {
            ShowResults(shown, [](int picked) {
                const int menu = static_cast<int>(ResultsChoice::kMenu);
                return ResultsNews{"Waiting for the other player...", {true, false, true}, picked == menu ? menu : -1};
            });
        },
        [] {
            int rounds = 2;
            ChooseRoundsToWin(&rounds);
        },
    };
    const char* const names[] = {"results", "network results", "two-player set-up"};
    for (int screen = 0; screen < 3; screen++) {
        Expect(Check([&] {
                   Screen caught;
                   int reads = 0;
                   millisecondSource = ReadRunningClock;
                   OnClockRead() = [&] {
                       if (++reads == 200) {
                           caught = Capture();
                           Type(27, SDLK_ESCAPE);
                       }
                   };
                   screens[screen]();
                   OnClockRead() = nullptr;
                   return caught;
               }),
               names[screen]);
    }
}

// The hall of fame over each stage's picture: the one it picks at random is
// made the same picture for both drawings.
TEST_F(TextContrast, HallOfFame)
{
    char here[512];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    for (HighScore& entry : scores)
        std::strcpy(entry.name, "Wendy");
    for (int stage = 0; stage < 12; stage++) {
        const std::string picture =
            std::string(here) + "/Sugarquake-Data/PICT_" + std::to_string(BackdropPicture(stage)) + ".png";
        for (int other = 0; other < 12; other++) {
            const std::string link = PictureFile(folder, BackdropPicture(other), ".png");
            std::remove(link.c_str());
            ASSERT_EQ(symlink(picture.c_str(), link.c_str()), 0);
        }
        Expect(Check([&] {
                   // The brightest moment between fading in and fading out.
                   Screen brightest;
                   double most = -1;
                   millisecondSource = ReadRunningClock;
                   OnClockRead() = [&] {
                       double sum = 0;
                       for (int y = 0; y < 480; y += 16)
                           for (int x = 0; x < 640; x += 16)
                               sum += Luminance(WordAt(frontSurface, x, y));
                       if (sum > most) {
                           most = sum;
                           brightest = Capture();
                       }
                   };
                   SDL_GetKeyState(nullptr)[SDLK_SPACE] = 1;
                   ShowHiscore();
                   SDL_GetKeyState(nullptr)[SDLK_SPACE] = 0;
                   OnClockRead() = nullptr;
                   return brightest;
               }),
               "hall of fame over stage " + std::to_string(stage));
    }
}

// Every page of the three credits sequences, its text typed in full and its
// panel of names up, with the tall picture seen from its top and its bottom.
TEST_F(TextContrast, CreditPages)
{
    SDL_Rect tallSize = {0, 0, 640, 730}, workSize = {0, 0, 640, 480};
    SDL_Surface* tall = SDLU_InitSurface(&tallSize, 16);
    SDL_Surface* work = SDLU_InitSurface(&workSize, 16);
    for (int which = 0; which < kPageSequences; which++)
        for (int page = 0; page < kCreditPages; page++)
            for (const int windowY : {0, 250}) {
                DrawPICTInSurface(tall, kFirstEndingPicture + page);
                Expect(Check([&] {
                           ComposeCreditPage(which, page, 150, tall, windowY, work);
                           SDL_Rect from = workSize, to = workSize;
                           SDL_BlitSurface(work, &from, frontSurface, &to);
                           return Capture();
                       }),
                       "sequence " + std::to_string(which) + ", page " + std::to_string(page) + " from row " +
                           std::to_string(windowY));
            }
    SDL_FreeSurface(tall);
    SDL_FreeSurface(work);
}

// No dialog's text comes within 8 pixels of its box's sides.
TEST_F(TextContrast, DialogTextKeepsClearOfTheBorder)
{
    std::strcpy(highScoreName, "Wolfgang Amadeus");
    for (const DialogCase& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        MRect box = {};
        Screen drawn[2];
        float colours[4][3];
        float increase = 0;
        for (int ink = 0; ink < 2; ink++) {
            UseFonts(ink == 0 ? inked : blanked);
            ShowStage(1);
            ForgetTheButton();
            Mouse(dialog.mouseX, dialog.mouseY, false);
            OpenDialog(dialog.kind);
            if (ink == 0) {
                std::memcpy(colours, backColor, sizeof colours);
                increase = colorInc;
            } else {
                std::memcpy(backColor, colours, sizeof colours);
                colorInc = increase;
            }
            for (int frame = 0; frame < 40; frame++)
                RunDialogFrame();
            drawn[ink] = Capture();
            box = lastPauseRect;
            dialogItem = kNoItem;
            CloseDialog();
        }
        int left = 640, right = -1;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (drawn[0][y * 640 + x] != drawn[1][y * 640 + x]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left);
        EXPECT_GE(left - box.left, 8) << "text from " << left << ", box from " << box.left;
        EXPECT_GE(box.right - 1 - right, 8) << "text to " << right << ", box to " << box.right;
    }
}

// A cleared stage's time and bonus, written on the board, over every board.
TEST_F(TextContrast, StageResultsOverEveryBoard)
{
    SDL_Rect board = {0, 0, 144, 288};
    playerSurface[0] = SDLU_InitSurface(&board, 16);
    playerSpriteSurface[0] = SDLU_InitSurface(&board, 16);
    for (const int stage : kStages) {
        Expect(Check([&] {
                   InitVictory();
                   InitZapFonts();
                   DrawPICTInSurface(playerSurface[0], BoardPicture(stage));
                   boardView->ResultShown(0, 'A', 80, 47, 'S');
                   boardView->ResultShown(0, 'B', 140, 12340, 'P');
                   SDL_FillRect(frontSurface, nullptr, 0);
                   SDL_Rect from = board, to = board;
                   SDL_BlitSurface(playerSurface[0], &from, frontSurface, &to);
                   return Capture();
               }),
               "board " + std::to_string(stage));
    }
    for (SDL_Surface** surface : {&playerSurface[0], &playerSpriteSurface[0]}) {
        SDL_FreeSurface(*surface);
        *surface = nullptr;
    }
}

// The closing roll where its lines stand at full strength, between where
// they fade in at the bottom and out at the top.
TEST_F(TextContrast, ClosingRoll)
{
    for (const int moment : {3000, 8000}) {
        Expect(Check([&] {
                   Screen shown;
                   int reads = 0;
                   millisecondSource = ReadRunningClock;
                   OnClockRead() = [&] {
                       if (++reads == moment) {
                           shown = Capture();
                           Mouse(10, 10, true);
                       }
                   };
                   ClosingCredits();
                   OnClockRead() = nullptr;
                   Mouse(10, 10, false);
                   for (int y = 0; y < 480; y++)
                       if (y < 4 * 30 || y >= 4 * 90)
                           std::fill(shown.begin() + y * 640, shown.begin() + (y + 1) * 640, 0);
                   return shown;
               }),
               "after " + std::to_string(moment) + " clock readings");
    }
}

}  // namespace
