// The pictures of each stage: board (1000 + 100n), backdrop (1001), next
// window (1002), difficulty-chooser board (1004) and, for a few stages, a
// right board of its own (1005).
#include <cmath>

#include "pictures_candy_art.h"
#include "pictures_scenery.h"
#include "platform/MTypes.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

const int kBoardWidth = 144, kBoardHeight = 288;

// Stages whose opponent plays on a board of a different colour.
bool HasRightBoard(int set)
{
    return set == 5 || set == 9 || set == 11;
}

void BoardFace(cairo_t* cr, int set, bool rightSide)
{
    const StageTheme& t = Theme(set);
    Rgb top = t.board, bottom = t.boardDark;
    if (rightSide) {
        top = Mix(t.board, t.accent, 0.35);
        bottom = Mix(t.boardDark, t.accent, 0.2);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kBoardHeight);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A quiet pattern of the place, too faint to be mistaken for candies.
    Random rng(4000 + set);
    const int pattern = set % 4;
    cairo_save(cr);
    SetColor(cr, Mix(top, {1, 1, 1}, 0.5), 0.07);
    if (pattern == 0) {
        for (int i = -kBoardHeight; i < kBoardWidth + kBoardHeight; i += 18) {
            cairo_move_to(cr, i, 0);
            cairo_line_to(cr, i - kBoardHeight, kBoardHeight);
        }
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    } else if (pattern == 1) {
        for (int y = 6; y < kBoardHeight; y += 16)
            for (int x = (y / 16) % 2 * 8 + 4; x < kBoardWidth; x += 16) {
                cairo_arc(cr, x, y, 2.5, 0, 2 * M_PI);
                cairo_fill(cr);
            }
    } else if (pattern == 2) {
        for (int i = 0; i < 30; i++) {
            cairo_arc(cr, rng.Range(0, kBoardWidth), rng.Range(0, kBoardHeight), rng.Range(6, 22), 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else {
        for (int y = 0; y < kBoardHeight; y += 24)
            for (int x = 0; x < kBoardWidth; x += 24) {
                Polygon(cr, {{x + 12.0, y + 4.0}, {x + 20.0, y + 12.0}, {x + 12.0, y + 20.0}, {x + 4.0, y + 12.0}});
                cairo_fill(cr);
            }
    }
    cairo_restore(cr);
    // Cell guides help to read columns without competing with candies.
    for (int x = 24; x < kBoardWidth; x += 24) {
        cairo_rectangle(cr, x - 0.5, 0, 1, kBoardHeight);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_fill(cr);
    // Bevelled rim: light along the top and left, dark along the bottom and right.
    cairo_rectangle(cr, 0, 0, kBoardWidth, 2);
    cairo_rectangle(cr, 0, 0, 2, kBoardHeight);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kBoardHeight - 2, kBoardWidth, 2);
    cairo_rectangle(cr, kBoardWidth - 2, 0, 2, kBoardHeight);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
}

void GenerateBoard(int set, int number, bool rightSide)
{
    Canvas canvas(kBoardWidth, kBoardHeight);
    BoardFace(canvas.cr(), set, rightSide);
    // Whatever the place's colours, every candy must stand clear of its board.
    RgbImage board = canvas.ToRgb();
    FitMeanLuminance(&board, 1.25 * kBoardLuminanceFloor, kBoardLuminanceCeiling);
    SaveRgb(number, board);
}

// The chooser board: four coloured lanes from easy to hard under the
// digits 1-4 (drawn by the game in row 5 of columns 1-4).
void GenerateChooserBoard(int set)
{
    Canvas canvas(kBoardWidth, kBoardHeight);
    cairo_t* cr = canvas.cr();
    BoardFace(cr, set, false);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_paint(cr);
    const uint32_t lanes[4] = {0x3ccf5a, 0xc8d83a, 0xffa030, 0xf03a4a};
    for (int k = 0; k < 4; k++) {
        const double x = 24 * (k + 1);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 60, 0, 200);
        const Rgb c = FromHex(lanes[k]);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.4, c.r, c.g, c.b, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        RoundedRect(cr, x + 2, 60, 20, 140, 6);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    UseFont(cr, kSansBold, 13);
    OutlinedText(cr, 72, 26, "CHOOSE", {1, 1, 1}, {0, 0, 0}, 2, true);
    OutlinedText(cr, 72, 43, "HANDICAP", {1, 1, 1}, {0, 0, 0}, 2, true);
    UseFont(cr, kCondensedBold, 11);
    OutlinedText(cr, 36, 222, "EASY", FromHex(0xb8ffc0), {0, 0, 0}, 1.6, true);
    OutlinedText(cr, 108, 222, "HARD", FromHex(0xffb8b8), {0, 0, 0}, 1.6, true);
    cairo_move_to(cr, 56, 218);
    cairo_line_to(cr, 88, 218);
    cairo_move_to(cr, 83, 214);
    cairo_line_to(cr, 88, 218);
    cairo_line_to(cr, 83, 222);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    UseFont(cr, kCondensed, 10);
    SetColor(cr, {1, 1, 1}, 0.85);
    TextCentered(cr, 72, 250, "Move left or right,");
    TextCentered(cr, 72, 263, "the round starts soon");
    SaveRgb(ChooserBoardPicture(set), canvas.ToRgb());
}

// The next window: a little framed slot with room for one pair.
void GenerateNextWindow(int set)
{
    const StageTheme& t = Theme(set);
    Canvas canvas(32, 72);
    cairo_t* cr = canvas.cr();
    SetColor(cr, Mix(t.boardDark, {0, 0, 0}, 0.3));
    cairo_paint(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 72);
    cairo_pattern_add_color_stop_rgb(g, 0, t.board.r, t.board.g, t.board.b);
    cairo_pattern_add_color_stop_rgb(g, 1, t.boardDark.r, t.boardDark.g, t.boardDark.b);
    cairo_set_source(cr, g);
    RoundedRect(cr, 1.5, 1.5, 29, 69, 5);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColor(cr, t.accent, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    UseFont(cr, kCondensedBold, 9);
    OutlinedText(cr, 16, 14, "NEXT", {1, 1, 1}, {0, 0, 0}, 1.3, true);
    SaveRgb(NextWindowPicture(set), canvas.ToRgb());
}

void GenerateBackdrop(int set)
{
    Canvas canvas(kPictureWidth, kPictureHeight);
    PaintScenery(canvas.cr(), set, kPictureWidth, kPictureHeight, 7000);
    SaveRgb(BackdropPicture(set), canvas.ToRgb());
}

}  // namespace

void GenerateStagePictures()
{
    for (int set : kPictureSets) {
        GenerateBoard(set, BoardPicture(set), false);
        GenerateBackdrop(set);
        GenerateNextWindow(set);
        GenerateChooserBoard(set);
        if (HasRightBoard(set))
            GenerateBoard(set, RightBoardPicture(set), true);
    }
}

}  // namespace pictures
