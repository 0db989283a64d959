/*
 * Holds what the screens share: a refresh flag, a repaint hook that defaults to painting nothing,
 * a run-over test that defaults to false, and helpers that draw straight to the front surface. The
 * arrow sits in a canvas only while that canvas is shown. InsertCursor saves what lies under it,
 * PresentWithCursor shows the whole canvas, and RemoveCursor puts the saved pixels back. Both
 * calls therefore need the same save surface and the same point.
 */
#include "present/screen.h"

#include "platform/SDLU.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"

bool needsRefresh = false;
void (*DoFullRepaint)() = NoPaint;

static bool RunGoesOn()
{
    return false;
}

bool (*RunIsOver)() = RunGoesOn;

void MaskRect(const MRect* rect)
{
    SDL_Rect from, to;
    SDLU_MRectToSDLRect(rect, &from);
    to = from;
    // Copies the backdrop's pixels at the same place, so the rectangle shows bare backdrop.
    SDLU_BlitFrontSurface(backdropSurface, &from, &to);
}

void NeedRefresh()
{
    needsRefresh = true;
}

void NoPaint()
{
}

void InsertCursor(MPoint where, SDL_Surface* save, SDL_Surface* canvas)
{
    SDL_Rect from = {where.h, where.v, kCursorWidth, kCursorHeight};
    SDL_Rect to = {0, 0, kCursorWidth, kCursorHeight};
    // The save is taken before any drawing, so it holds only canvas pixels.
    SDLU_BlitSurface(canvas, &from, save, &to);

    DuroveziFont* font = GetFont(kSmallFont);
    SDLU_AcquireSurface(canvas);
    MPoint pen = where;
    // The pen is reset between the glyphs so the fill lands on the same point as the outline.
    SurfaceBlitCharacter(font, kCursorOutlineGlyph, &pen, 0, 0, 0, 0);
    pen = where;
    SurfaceBlitCharacter(font, kCursorFillGlyph, &pen, 31, 31, 31, 0);
    SDLU_ReleaseSurface(canvas);
}

void RemoveCursor(MPoint where, SDL_Surface* save, SDL_Surface* canvas)
{
    SDL_Rect from = {0, 0, kCursorWidth, kCursorHeight};
    SDL_Rect to = {where.h, where.v, kCursorWidth, kCursorHeight};
    SDLU_BlitSurface(save, &from, canvas, &to);
}

void PresentWithCursor(SDL_Surface* canvas, MPoint mouse, SDL_Surface* save)
{
    InsertCursor(mouse, save, canvas);
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight}, to = whole;
    SDLU_BlitFrontSurface(canvas, &whole, &to);
    // Restoring after the blit leaves the canvas free for the next frame's drawing.
    RemoveCursor(mouse, save, canvas);
}

void OpenCanvasScreen(CanvasScreen& screen)
{
    // Every canvas screen is drawn over the first picture set's backdrop.
    screen.backdrop = LoadRequiredPICT(BackdropPicture(0), 16, kPictureWidth, kPictureHeight);
    SDL_Rect whole = {0, 0, kPictureWidth, kPictureHeight};
    screen.canvas = SDLU_InitSurface(&whole, 16);
    SDL_Rect cursor = {0, 0, kCursorWidth, kCursorHeight};
    screen.cursorSave = SDLU_InitSurface(&cursor, 16);
    SDLU_GetMouse(&screen.mouse);
}

void CloseCanvasScreen(CanvasScreen& screen)
{
    for (SDL_Surface* surface : {screen.backdrop, screen.canvas, screen.cursorSave})
        SDL_FreeSurface(surface);
}
