#include "flow/startmenu.h"

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/autopilot.h"
#include "flow/bestcombo.h"
#include "control/control.h"
#include "flow/demo.h"
#include "flow/dialogaction.h"
#include "flow/endings.h"
#include "flow/level.h"
#include "flow/netgame.h"
#include "flow/recorder.h"
#include "flow/replaylist.h"
#include "flow/run.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/keypoll.h"
#include "platform/pad.h"
#include "prefs/prefs.h"
#include "present/hiscore.h"
#include "present/menufocus.h"
#include "present/pause.h"
#include "present/results.h"
#include "present/screen.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"
#include "rules/matchstats.h"
#include "rules/random.h"
#include "rules/zap.h"

int titleGlow[kTitleItems] = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24};

int splatState[kSplatSlots];
int splatColor[kSplatSlots];
int splatSide[kSplatSlots];
MRect splatBlob[kSplatSlots];

int lastMenuItem = kMenuTutorial;
int glowUpdate;
int startMenuTime;
bool shouldFullRepaint;

static const int kDimmest = 24;
static const int kGlowStep = 4;
static const int kNoItem = -1;
static const int kMouseFloor = 460;
static const int kCatchHeight = 420;
static const int kLongStreak = 9;
static const int kDisplayTime = 31;
static const int kBurstEnd = 20;
static const int kMarginWidth = 110;
// The frame that marks the highlighted item lies just inside its rectangle.
static const int kFrameInset = 1;


static const MRect streakArea[2] = {{360, 30, 380, 140}, {360, 530, 380, 640}};

// Everything one visit of the menu keeps; it starts over on every entry.
struct MenuVisit {
    // The artwork under the items (kItemArt of the picture), the only part
    // of it read again once the menu is up: each item dims afresh from it.
    SDL_Surface* itemArt;
    SDL_Surface* buttonShapes;
    // The artwork with each item at its present glow: what lies under the
    // candies (the game's backdrop surface, borrowed).
    SDL_Surface* backdrop;
    SDL_Surface* canvas;
    SDL_Surface* cursorSave;
    int catchCount[2];
    int comboTimer[2];
    int missTimer[2];
    MPoint mouse;
    // The keys, a pad and the mouse move one highlight.
    MenuFocus focus;
    // The item a key or a click picked, or kNoItem.
    int picked;
    // Whether the player did anything in this frame: the demo waits for a
    // long enough stretch of frames without.
    bool touched;
    int frameStep;
    // What changed this frame, each piece on its own: the candies are far
    // apart, and the rectangle around them all would be most of a margin.
    MRect cursorDirty;
    MRect candyDirty[kSplatSlots];
    MRect streakDirty[2];
    MRect itemDirty;
};

static bool IsEmpty(const MRect& rect)
{
    return rect.left >= rect.right;
}

static void Join(MRect* dirty, const MRect& rect)
{
    if (IsEmpty(*dirty))
        *dirty = rect;
    else
        UnionMRect(dirty, &rect, dirty);
}

static MRect CursorSquare(MPoint where)
{
    return {where.v, where.h, static_cast<int16_t>(where.v + kCursorHeight),
            static_cast<int16_t>(where.h + kCursorWidth)};
}

// Puts back what the menu shows under a rectangle, as if no candy had been there.
static void Restore(MenuVisit& visit, const MRect& rect)
{
    // SDL clips a rectangle that hangs off the canvas, but takes its unsigned
    // size from one that starts above it at face value.
    const int top = rect.top < 0 ? 0 : rect.top;
    const int left = rect.left < 0 ? 0 : rect.left;
    if (rect.bottom <= top || rect.right <= left)
        return;
    SDL_Rect area = {static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(rect.right - left),
                     static_cast<Uint16>(rect.bottom - top)};
    SDL_Rect to = area;
    SDLU_BlitSurface(visit.backdrop, &area, visit.canvas, &to);
}

void GameStartMenuRepaint()
{
    shouldFullRepaint = true;
}

// Every item's rectangle, left edges rounded down to a byte of the mask.
static MRect ItemArtArea()
{
    MRect area = titleRect[0];
    for (const MRect& rect : titleRect) {
        MRect aligned = rect;
        aligned.left = static_cast<int16_t>(rect.left - rect.left % 8);
        UnionMRect(&area, &aligned, &area);
    }
    return area;
}

static const MRect kItemArt = ItemArtArea();

// A rectangle of the picture where it lies in visit.itemArt.
static MRect InItemArt(MRect rect)
{
    OffsetMRect(&rect, -kItemArt.left, -kItemArt.top);
    return rect;
}

static int DimShade(int item)
{
    return titleGlow[item] * kMenuDimmestShade / kDimmest;
}

static void DimItem(MenuVisit& visit, int item)
{
    const MRect& rect = titleRect[item];
    if (visit.buttonShapes == nullptr) {
        const MRect art = InItemArt(rect);
        SurfaceBlitColorOver(visit.itemArt, visit.backdrop, &art, &rect, 0, 0, 0, DimShade(item));
    } else {
        // A mask is read from the byte its rectangle starts in, so the
        // rectangle starts on a byte; the shapes are clear outside the buttons.
        MRect aligned = rect;
        aligned.left = static_cast<int16_t>(rect.left - rect.left % 8);
        const MRect art = InItemArt(aligned);
        SDL_Rect area, to;
        SDLU_MRectToSDLRect(&art, &area);
        SDLU_MRectToSDLRect(&aligned, &to);
        SDLU_BlitSurface(visit.itemArt, &area, visit.backdrop, &to);
        SurfaceBlitColor(visit.buttonShapes, visit.backdrop, &aligned, &aligned, 0, 0, 0, DimShade(item));
    }
    // The frame is part of what lies under the candies, so they pass over it.
    if (item == visit.focus.current) {
        const MRect inside = {static_cast<int16_t>(rect.top + kFrameInset), static_cast<int16_t>(rect.left + kFrameInset),
                              static_cast<int16_t>(rect.bottom - kFrameInset),
                              static_cast<int16_t>(rect.right - kFrameInset)};
        DrawFocusFrame(visit.backdrop, inside);
    }
    Restore(visit, rect);
}

// The artwork on a whole screen, black where a short or missing picture
// leaves it uncovered. Converted straight into the screen: a converted copy
// of its own would stand beside the file's pixels at the game's peak.
static void DrawMenuArt(SDL_Surface* screen)
{
    SDL_FillRect(screen, nullptr, 0);
    DrawPICTInSurface(screen, kMenuPicture);
}

// Without the shapes, or with shapes too small to hold every item, the items
// dim through their rectangles.
static SDL_Surface* LoadButtonShapes()
{
    SDL_Surface* shapes = LoadPICTAsSurface(kMenuButtonShapesPicture, 1);
    if (shapes != nullptr && (shapes->w < kPictureWidth || shapes->h < kPictureHeight)) {
        SDL_FreeSurface(shapes);
        shapes = nullptr;
    }
    return shapes;
}

static void PresentRect(MenuVisit& visit, MRect rect)
{
    if (rect.top < 0)
        rect.top = 0;
    if (rect.left < 0)
        rect.left = 0;
    if (rect.bottom > kPictureHeight)
        rect.bottom = kPictureHeight;
    if (rect.right > kPictureWidth)
        rect.right = kPictureWidth;
    if (rect.top >= rect.bottom || rect.left >= rect.right)
        return;
    SDL_Rect from;
    SDLU_MRectToSDLRect(&rect, &from);
    SDL_Rect to = from;
    SDLU_BlitFrontSurface(visit.canvas, &from, &to);
}

static void DrawShadowedText(DuroveziFont* font, const char* text, MPoint* pen, int r, int g, int b)
{
    for (const char* c = text; *c != '\0'; c++)
        SurfaceBlitCharacter(font, static_cast<unsigned char>(*c), pen, r, g, b, 1);
}

// The notice as the menu's column can show it: each folder by its own name,
// the reason without its details, and nothing the tiny font cannot draw;
// the whole of it is on stderr.
static std::string MenuNotice(DuroveziFont* font, std::string text, int room)
{
    for (size_t start = text.find('/'); start != std::string::npos; start = text.find('/', start)) {
        const size_t end = std::min(text.find(' ', start), text.size());
        std::string path = text.substr(start, end - start);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const std::string name = path.substr(path.find_last_of('/') + 1);
        text.replace(start, end - start, name);
        start += name.size();
    }
    const size_t detail = text.find(':', text.find(':') + 1);
    if (detail != std::string::npos)
        text.resize(detail);
    for (char& c : text) {
        if (c == ':')
            c = ',';
    }
    std::string shown;
    for (const char c : text) {
        if (font->width[static_cast<unsigned char>(c)] != 0)
            shown += c;
    }
    while (GetTextWidth(font, shown.c_str()) > room && shown.rfind(", ") != std::string::npos)
        shown.resize(shown.rfind(", "));
    return shown;
}

// A second copy of the game, or a folder the records cannot be written in,
// leaves the game playing on without saving; the player should know before
// setting a record that will not last. The line sits between the logo and
// the first item, where nothing else is drawn once the menu is up, on a
// dark band of its own so that it reads on any title picture.
static void DrawRecordsNotice(SDL_Surface* canvas)
{
    static const int kNoticeTop = 142;
    static const int kBand = 3;
    // The columns beside the menu are drawn over as the candies fall there.
    static const int kRoom = 360;
    const std::string problem = AnotherCopyKeepsTheRecords()
                                    ? "Another copy runs, so records will not be kept."
                                    : RecordsProblem();
    if (problem.empty())
        return;
    DuroveziFont* font = GetFont(kTinyFont);
    const std::string notice = MenuNotice(font, problem, kRoom);
    const int width = GetTextWidth(font, notice.c_str());
    MPoint pen = {kNoticeTop, static_cast<int16_t>(kPictureWidth / 2 - width / 2)};
    SDL_Rect band = {static_cast<Sint16>(pen.h - kBand), static_cast<Sint16>(kNoticeTop - kBand),
                     static_cast<Uint16>(width + 2 * kBand), static_cast<Uint16>(font->surface->h + 2 * kBand)};
    SDL_FillRect(canvas, &band, 0);
    SDLU_AcquireSurface(canvas);
    DrawShadowedText(font, notice.c_str(), &pen, 31, 31, 0);
    SDLU_ReleaseSurface(canvas);
}

// Returns false when the program is quitting and the menu should not open.
static bool EnterMenu(MenuVisit& visit)
{
    if (finished)
        return false;
    if (musicSelection != kTitleMusic)
        ChooseMusic(kTitleMusic);

    for (int& glow : titleGlow)
        glow = kDimmest;
    for (int& state : splatState)
        state = kSplatFree;
    visit = MenuVisit{};
    visit.picked = kNoItem;
    visit.frameStep = 1;
    // Where the mouse rests now is no move: the highlight stays on the item
    // used last until the player moves it.
    SDLU_GetMouse(&visit.mouse);
    if (visit.mouse.v > kMouseFloor)
        visit.mouse.v = kMouseFloor;
    OpenMenuFocus(&visit.focus, titleRect, kTitleItems, lastMenuItem, visit.mouse);
    // A pad plugged in since the last visit plays from this one on.
    PadOpenAll();

    // The game's memory peaks in this menu: what the pictures loaded so far
    // and the screens before it left free inside the heap goes back to the
    // system before the menu's own surfaces are made.
    malloc_trim(0);
    SDL_Rect screen = {0, 0, kPictureWidth, kPictureHeight};
    SDL_Rect cursor = {0, 0, kCursorWidth, kCursorHeight};
    visit.canvas = SDLU_InitSurface(&screen, 16);
    DrawMenuArt(visit.canvas);
    // The stage backdrop is not shown while the menu is up, and every screen
    // that shows it draws it afresh, so the menu keeps its own artwork there
    // rather than in a full-screen surface of its own.
    visit.backdrop = backdropSurface;
    SDL_Rect from = screen, to = screen;
    SDLU_BlitSurface(visit.canvas, &from, visit.backdrop, &to);
    SDL_Rect art;
    SDLU_MRectToSDLRect(&kItemArt, &from);
    art = {0, 0, from.w, from.h};
    visit.itemArt = SDLU_InitSurface(&art, 16);
    SDLU_BlitSurface(visit.canvas, &from, visit.itemArt, &art);
    visit.cursorSave = SDLU_InitSurface(&cursor, 16);
    visit.buttonShapes = LoadButtonShapes();
    DrawRecordsNotice(visit.canvas);
    for (int item = 0; item < kTitleItems; item++)
        DimItem(visit, item);
    // The first frame takes the arrow away from where it stands now, so it
    // must stand there, over what it covers.
    InsertCursor(visit.mouse, visit.cursorSave, visit.canvas);
    PresentRect(visit, {0, 0, kPictureHeight, kPictureWidth});

    WaitForRelease();
    SDLU_StartWatchingTyping();
    QuickFadeIn();
    DoFullRepaint = GameStartMenuRepaint;
    startMenuTime = static_cast<int>(MTickCount());
    return true;
}

static void LeaveMenu(MenuVisit& visit)
{
    SDLU_StopWatchingTyping();
    for (SDL_Surface** surface : {&visit.itemArt, &visit.buttonShapes, &visit.canvas, &visit.cursorSave}) {
        SDL_FreeSurface(*surface);
        *surface = nullptr;
    }
    visit.backdrop = nullptr;
}

static void StartCandy()
{
    for (int slot = 0; slot < kSplatSlots; slot++) {
        if (splatState[slot] != kSplatFree)
            continue;
        const int side = ViewRandomBefore(2);
        const int top = -24 - ViewRandomBefore(15);
        const int left = side == 0 ? ViewRandomBefore(kMarginWidth) : 616 - ViewRandomBefore(kMarginWidth);
        splatSide[slot] = side;
        splatBlob[slot] = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + 24),
                           static_cast<int16_t>(left + 24)};
        splatColor[slot] = (startMenuTime / 4) % 7 + 1;
        splatState[slot] = kSplatFalling;
        return;
    }
}

// Draws or erases the six flying pieces of a burst; returns the centre's frame.
static int BurstPieces(MenuVisit& visit, int slot, int frame, bool erase)
{
    int shape = 0;
    for (int piece = -3; piece <= 3; piece++) {
        if (piece == 0)
            continue;
        MRect rect = splatBlob[slot];
        int colour = splatColor[slot];
        GetZapStyle(0, &rect, &colour, &shape, piece, frame, 4);
        if (erase)
            Restore(visit, rect);
        else
            SurfaceDrawSprite(&rect, splatColor[slot], shape);
        Join(&visit.candyDirty[slot], rect);
    }
    return shape;
}

static void EraseCandies(MenuVisit& visit)
{
    for (int slot = 0; slot < kSplatSlots; slot++) {
        MRect& blob = splatBlob[slot];
        if (splatState[slot] == kSplatFalling) {
            Restore(visit, blob);
            Join(&visit.candyDirty[slot], blob);
            OffsetMRect(&blob, 0, blob.bottom / 20 + 6);
        } else if (splatState[slot] > 1) {
            BurstPieces(visit, slot, splatState[slot] - 2, true);
            Restore(visit, blob);
            Join(&visit.candyDirty[slot], blob);
        }
    }
}

static void DrawStreaks(MenuVisit& visit)
{
    for (int side = 0; side < 2; side++) {
        if (visit.comboTimer[side] == 0 && visit.missTimer[side] == 0)
            continue;
        const MRect& area = streakArea[side];
        Restore(visit, area);
        Join(&visit.streakDirty[side], area);

        if (visit.missTimer[side] > 1) {
            const int t = visit.missTimer[side];
            MPoint pen = {360, static_cast<int16_t>(area.left + 10)};
            DrawShadowedText(GetFont(kSmallFont), "MISS", &pen, t, t / 4, t / 4);
            visit.missTimer[side]--;
        } else if (visit.catchCount[side] > kLongStreak && visit.comboTimer[side] > 1) {
            const int t = visit.comboTimer[side];
            MPoint pen = {363, area.left};
            DrawShadowedText(GetFont(kTinyFont), "COMBO ", &pen, t, t, t);
            char count[12];
            std::snprintf(count, sizeof count, "%d", visit.catchCount[side]);
            pen.v = 360;
            DrawShadowedText(GetFont(kSmallFont), count, &pen, t / 2, t / 2, t);
            visit.comboTimer[side] -= 2;
        } else {
            visit.comboTimer[side] = 0;
        }
    }
}

static void LandCandy(MenuVisit& visit, int slot)
{
    MRect& blob = splatBlob[slot];
    blob.top = kPictureHeight - kBlobSize;
    blob.bottom = kPictureHeight;
    splatState[slot] = 1;

    const int side = splatSide[slot];
    // The cursor's tip is its top-left corner, so the reach leans left of the candy.
    const bool caught = visit.mouse.v > kCatchHeight && visit.mouse.h >= blob.left - 30 &&
                        visit.mouse.h <= blob.right + 10;
    if (caught) {
        visit.catchCount[side]++;
        visit.comboTimer[side] = kDisplayTime;
        return;
    }
    if (visit.catchCount[side] > kLongStreak)
        visit.missTimer[side] = kDisplayTime;
    visit.catchCount[side] = 0;
    visit.comboTimer[side] = 0;
}

static void DrawCandies(MenuVisit& visit)
{
    for (int slot = 0; slot < kSplatSlots; slot++) {
        MRect& blob = splatBlob[slot];
        if (splatState[slot] == kSplatFalling) {
            if (blob.bottom > 479) {
                LandCandy(visit, slot);
            } else {
                SurfaceDrawSprite(&blob, splatColor[slot], 0);
                Join(&visit.candyDirty[slot], blob);
                continue;
            }
        }
        if (splatState[slot] >= 0 && splatState[slot] <= kBurstEnd) {
            if (splatState[slot] <= kBurstEnd - 2) {
                const int centre = BurstPieces(visit, slot, splatState[slot], false);
                SurfaceDrawSprite(&blob, splatColor[slot], centre);
                Join(&visit.candyDirty[slot], blob);
            }
            splatState[slot] += 2;
            if (splatState[slot] > kBurstEnd)
                splatState[slot] = kSplatFree;
        }
    }
}

static void UpdateItemGlow(MenuVisit& visit)
{
    glowUpdate = (glowUpdate + 1) % kTitleItems;
    const int item = glowUpdate;
    int glow = titleGlow[item] + (item == visit.focus.current ? -kGlowStep : kGlowStep);
    glow = glow < 0 ? 0 : glow > kDimmest ? kDimmest : glow;
    if (glow == titleGlow[item])
        return;
    titleGlow[item] = glow;
    DimItem(visit, item);
    visit.itemDirty = titleRect[item];
}

// The frame moves with the highlight at once; the glow follows frame by frame.
static void MoveHighlight(MenuVisit& visit, int from)
{
    if (visit.focus.current == from)
        return;
    DimItem(visit, from);
    DimItem(visit, visit.focus.current);
    Join(&visit.itemDirty, titleRect[from]);
    Join(&visit.itemDirty, titleRect[visit.focus.current]);
}

// The keys and a pad's arrows, A and Start arrive as typed keys, and each
// acts at once: an arrow moves the highlight, Return or Space picks it.
static void ReadMenuKeys(MenuVisit& visit)
{
    char typed;
    SDLKey key;
    while (visit.picked == kNoItem && SDLU_CheckTyping(&typed, &key)) {
        visit.touched = true;
        const int from = visit.focus.current;
        if (TakeMenuKey(&visit.focus, key))
            visit.picked = visit.focus.current;
        MoveHighlight(visit, from);
    }
}

static void RunFrame(MenuVisit& visit)
{
    startMenuTime += visit.frameStep;

    if (glowUpdate == 0)
        StartCandy();

    RemoveCursor(visit.mouse, visit.cursorSave, visit.canvas);
    visit.cursorDirty = CursorSquare(visit.mouse);
    for (MRect& dirty : visit.candyDirty)
        dirty = MRect{0, 0, 0, 0};
    visit.streakDirty[0] = visit.streakDirty[1] = visit.itemDirty = MRect{0, 0, 0, 0};

    const MPoint before = visit.mouse;
    SDLU_GetMouse(&visit.mouse);
    if (visit.mouse.v > kMouseFloor)
        visit.mouse.v = kMouseFloor;
    // The menu opens once the button is up (WaitForRelease), so a button
    // down is a press made here, and takes the item it is over.
    const bool down = SDLU_Button() != 0;
    visit.touched = visit.mouse.h != before.h || visit.mouse.v != before.v || down;

    SDLU_AcquireSurface(visit.canvas);
    EraseCandies(visit);
    DrawStreaks(visit);
    DrawCandies(visit);
    SDLU_ReleaseSurface(visit.canvas);

    const int from = visit.focus.current;
    FollowMouse(&visit.focus, visit.mouse);
    MoveHighlight(visit, from);
    if (down)
        visit.picked = ItemAt(titleRect, kTitleItems, visit.mouse);
    ReadMenuKeys(visit);

    UpdateItemGlow(visit);

    InsertCursor(visit.mouse, visit.cursorSave, visit.canvas);
    // A resting arrow is put back just as it was; whatever changed under it
    // lies in a rectangle of its own that shows it with the arrow on top.
    if (visit.mouse.h != before.h || visit.mouse.v != before.v)
        Join(&visit.cursorDirty, CursorSquare(visit.mouse));
    else
        visit.cursorDirty = MRect{0, 0, 0, 0};

    if (shouldFullRepaint) {
        PresentRect(visit, {0, 0, kPictureHeight, kPictureWidth});
        shouldFullRepaint = false;
    } else {
        // An empty rectangle presents nothing.
        for (const MRect& dirty : {visit.cursorDirty, visit.streakDirty[0], visit.streakDirty[1], visit.itemDirty})
            PresentRect(visit, dirty);
        for (const MRect& dirty : visit.candyDirty)
            PresentRect(visit, dirty);
    }

    // A frame that comes late takes two steps, so the candies keep their pace.
    if (static_cast<int>(MTickCount()) >= startMenuTime) {
        startMenuTime = static_cast<int>(MTickCount());
        visit.frameStep = 2;
    } else {
        visit.frameStep = 1;
        SDLU_WaitForTick(static_cast<uint32_t>(startMenuTime));
    }
}

// The pad button that picked a game would otherwise turn its first pair.
static void WaitForPadRelease()
{
    while (PadAnyButtonHeld() && !finished) {
        SDLU_PumpEvents();
        SDLU_Yield();
    }
}

static void StartGame(int control0, int control1)
{
    WaitForPadRelease();
    InitGame(control0, control1);
    ResetMatchStats();
    RecordMatchToReplays();
    BeginRound(1);
    QuickFadeIn();
}

// The key settings, the settings and the network game's choice open over a stage of their own.
static void ShowDialogOverStage(int kind)
{
    const int stage = ShowRandomBefore(kLastStage);
    // The dialog takes its colours from the board picture.
    DrawPICTInSurface(boardSurface[0], BoardPicture(stage));
    DrawPICTInSurface(frontSurface, BackdropPicture(stage));
    SDLU_Flip(frontSurface);
    QuickFadeIn();
    HandleDialog(kind);
    QuickFadeOut();
}

void GameStartMenu()
{
    for (;;) {
        MenuVisit visit;
        if (!EnterMenu(visit))
            return;
        const uint32_t idleTicks = static_cast<uint32_t>(DemoIdleTicks());
        uint32_t lastTouched = MTickCount();
        bool idle = false;
        while (visit.picked == kNoItem && !finished && !idle) {
            RunFrame(visit);
            if (visit.touched)
                lastTouched = MTickCount();
            idle = MTickCount() - lastTouched >= idleTicks;
        }
        if (idle) {
            LeaveMenu(visit);
            QuickFadeOut();
            PlayDemo();
            continue;
        }

        DoFullRepaint = NoPaint;
        const int item = visit.picked;
        lastMenuItem = item;
        if (!finished && item <= kMenuSolo)
            PlayMono(kSoundStart);
        LeaveMenu(visit);
        QuickFadeOut();
        // A window close is not the Quit item: it ends the program without the credits.
        if (finished)
            return;

        switch (item) {
        case kMenuTutorial:
            InitGame(kAutoControl, kNobodyControl);
            level = kTutorialStage;
            BeginRound(1);
            InitTutorial();
            QuickFadeIn();
            return;
        case kMenuAgainstComputer:
            StartGame(kPlayerControl, kAIControl);
            return;
        case kMenuTwoPlayers:
            if (!ChooseRoundsToWin(&roundsToWin))
                break;
            StartGame(kPlayerControl, kPlayerControl);
            return;
        case kMenuSolo:
            StartGame(kPlayerControl, kNobodyControl);
            return;
        case kMenuHallOfFame:
            ShowHiscore();
            if (PlayBestCombo())
                return;
            break;
        case kMenuQuit:
            NewCreditVictory2011();
            finished = true;
            return;
        case kMenuKeySettings:
            ShowDialogOverStage(kControlsDialog);
            break;
        case kMenuNetwork:
            ShowDialogOverStage(kNetworkDialog);
            PlayChosenNetworkGame();
            break;
        case kMenuReplays:
            ShowReplayList();
            break;
        case kMenuSettings:
            ShowDialogOverStage(kSettingsDialog);
            break;
        }
    }
}
