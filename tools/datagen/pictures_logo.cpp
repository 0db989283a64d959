// The game's name in candy letters: the title, the menu, the splash and the
// dialog logo all use this one lockup.
#include <cmath>

#include "pictures_common.h"

namespace pictures {

namespace {

// Each letter tilts a little, as if the ground were still shaking.
const double kTilt[] = {-0.08, 0.06, -0.04, 0.09, -0.06, 0.05, -0.09, 0.04, -0.05, 0.08, -0.03};

void LetterLine(cairo_t* cr, const std::string& text, double x, double baseline, double size, int firstColour)
{
    UseFont(cr, kSansBold, size);
    double pen = x - TextWidth(cr, text) / 2;
    for (size_t i = 0; i < text.size(); i++) {
        const std::string letter(1, text[i]);
        const double advance = TextWidth(cr, letter);
        cairo_save(cr);
        cairo_translate(cr, pen + advance / 2, baseline - size * 0.35);
        cairo_rotate(cr, kTilt[(i + firstColour) % 11]);
        cairo_new_path(cr);
        cairo_move_to(cr, -advance / 2, size * 0.35);
        cairo_text_path(cr, letter.c_str());
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size * 0.26);
        cairo_set_source_rgb(cr, 0.22, 0.06, 0.16);
        cairo_stroke(cr);
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, size * 0.13);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        cairo_append_path(cr, path);
        const Rgb c = CandyColor(1 + (i + firstColour) % 7);
        const Rgb light = Mix(c, {1, 1, 1}, 0.45), dark = Scale(c, 0.7);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -size * 0.5, 0, size * 0.4);
        FillPreserveShaded(cr, g, {{0, light}, {0.55, c}, {1, dark}});
        // Gloss on the upper half of the letter.
        cairo_clip(cr);
        cairo_rectangle(cr, -advance, -size, advance * 2, size * 0.62);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
        cairo_fill(cr);
        cairo_path_destroy(path);
        cairo_restore(cr);
        pen += advance;
    }
}

}  // namespace

void PaintLogo(cairo_t* cr, double x, double y, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    LetterLine(cr, "Sugar", -14, 46, 50, 0);
    LetterLine(cr, "quake!", 12, 96, 50, 3);
    cairo_restore(cr);
}

}  // namespace pictures
