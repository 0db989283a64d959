// The score glyph sheet (203, 204) and the ten bitmap font strips (250-259).
//
// A strip is black ink on white. Its bottom row carries the markers the font
// loader scans: a white margin of kMargin pixels, then for every glyph one
// black marker pixel followed by a white run of the glyph's width plus the
// margin; the glyph's ink starts kMargin / 2 pixels into that run.
#include <cmath>
#include <functional>

#include "pictures_common.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

// This is the gap before the first marker and after each glyph. Half of it, 1 pixel, pads the ink
// on its left, and the other pixel follows the ink on its right.
const int kMargin = 2;

// A Glyph with width 0, such as the one `return {}` makes, tells BuildGlyphs that no special
// drawing was done.
struct Glyph {
    int width;
    // The ink is stored row by row, so pixel (x, y) is at y * width + x, the way SaveStrip and
    // OutlineOf index it. No row is kept for the marker line.
    std::vector<double> ink;  // width x (strip height - 1), 0..1
};

using GlyphPainter = std::function<void(cairo_t*, int width, int height)>;

// The canvas is one row shorter than the strip so the bottom row stays free for markers, and its
// alpha becomes the ink. The source is set to opaque black first, so a painter only has to build
// and fill or stroke paths. The painter is given the reduced height.
Glyph PaintGlyph(int width, int height, const GlyphPainter& paint)
{
    Canvas canvas(width, height - 1);
    cairo_set_source_rgba(canvas.cr(), 0, 0, 0, 1);
    paint(canvas.cr(), width, height - 1);
    return {width, canvas.Alpha()};
}

// size and baseline are in pixels. extraWidth is added to the measured advance and split evenly on
// both sides.
struct TextStyle {
    FontId font;
    double size, baseline;
    int extraWidth;
};

Glyph TextGlyph(const TextStyle& style, int height, unsigned char code)
{
    Canvas probe(1, 1);
    UseFont(probe.cr(), style.font, style.size);
    const std::string text(1, static_cast<char>(code));
    // The advance is measured on a throwaway 1 x 1 canvas and rounded up. With an advance of 7.3
    // and extraWidth 1 the cell is 8 + 1 = 9 pixels wide, and the text starts at x 0.5.
    const int width = static_cast<int>(std::ceil(TextWidth(probe.cr(), text))) + style.extraWidth;
    return PaintGlyph(width, height, [&](cairo_t* cr, int, int) {
        UseFont(cr, style.font, style.size);
        TextAt(cr, style.extraWidth / 2.0, style.baseline, text);
    });
}

void SaveStrip(int number, int height, const std::vector<Glyph>& glyphs)
{
    int width = kMargin;
    // For glyph widths 5 and 7 the strip is 2 + (1 + 5 + 2) + (1 + 7 + 2) = 20 pixels wide. The
    // markers land at x 2 and 10, and the ink starts at x 4 and 12.
    for (const Glyph& g : glyphs)
        width += 1 + g.width + kMargin;
    GreyImage strip(width, height);
    int x = kMargin;
    for (const Glyph& g : glyphs) {
        // The marker pixel on the bottom row starts the cell.
        strip.At(x, height - 1) = 0;
        const int left = x + 1 + kMargin / 2;
        // The ink is inverted to grey, so full coverage gives 0 and none gives 255. Clamp01 stops
        // values outside 0..1 from wrapping the byte. Only the rows above the marker row are
        // written.
        for (int y = 0; y < height - 1; y++)
            for (int gx = 0; gx < g.width; gx++)
                strip.At(left + gx, y) =
                    static_cast<uint8_t>(std::lround(255 * (1 - Clamp01(g.ink[static_cast<size_t>(y) * g.width + gx]))));
        x += 1 + g.width + kMargin;
    }
    SaveGrey(number, strip);
}

// Both ends are included and the count runs in int. If first is greater than last, the list is
// empty.
std::vector<unsigned char> Range(char first, char last)
{
    std::vector<unsigned char> out;
    for (int c = first; c <= last; c++)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// The lists are joined in the order given, and duplicates are kept.
std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The loop stops at the terminating NUL, so byte 0 can never become a glyph. A space in the text
// becomes a glyph like any other character.
std::vector<unsigned char> Chars(const char* text)
{
    std::vector<unsigned char> out;
    for (const char* p = text; *p != 0; p++)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

// The mouse arrow: its fill sits inside its outline.
void ArrowPath(cairo_t* cr)
{
    // The current path is cleared first so the polygon is not joined to earlier drawing. Both
    // cursor glyphs use this same outline, so they line up pixel for pixel.
    cairo_new_path(cr);
    Polygon(cr, {{1.5, 1.2}, {1.5, 15.5}, {5.0, 12.3}, {7.8, 18.0}, {10.2, 16.9}, {7.5, 11.3}, {12.2, 11.3}});
}

// The codes this font draws itself get a painted glyph. Any other code gets an empty Glyph, which
// BuildGlyphs then renders as text.
Glyph SmallSpecial(unsigned char code, int height)
{
    switch (code) {
    case kCursorOutlineGlyph:
        return PaintGlyph(14, height, [](cairo_t* cr, int, int) {
            ArrowPath(cr);
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // Stroking and then filling the same path gives the solid arrow grown by half the 2.2
            // line width, 1.1 pixels, all round. This frames the fill glyph, which is the plain
            // polygon.
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        });
    case kCursorFillGlyph:
        return PaintGlyph(14, height, [](cairo_t* cr, int, int) {
            ArrowPath(cr);
            cairo_fill(cr);
        });
    case 0xA3:  // action: a pointing candy drop
        return PaintGlyph(14, height, [](cairo_t* cr, int, int) {
            Polygon(cr, {{3, 5}, {11.5, 10}, {3, 15}});
            cairo_fill(cr);
        });
    case 0xC1:  // switch on: ticked box
    case 0xAA:  // switch off: empty box
        // The code is captured so one painter serves both boxes, and only 0xC1 adds the tick.
        return PaintGlyph(15, height, [code](cairo_t* cr, int, int) {
            RoundedRect(cr, 1.5, 4.5, 11, 11, 2.5);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            if (code == 0xC1) {
                cairo_move_to(cr, 3.8, 9.8);
                cairo_line_to(cr, 6.6, 12.8);
                cairo_line_to(cr, 12.8, 3.6);
                RoundStroke(cr, 2.4);
            }
        });
    default:
        return {};
    }
}

// The balloon's tail: 0xC1 its black sides, 0xAA its white inside. The top
// two rows overlap the balloon's border, which the white inside covers.
void TailPath(cairo_t* cr)
{
    cairo_move_to(cr, 2.5, 0);
    cairo_curve_to(cr, 5, 8, 10, 16, 19.5, 22);
    cairo_curve_to(cr, 15, 14, 16.5, 6, 17.5, 0);
}

Glyph BalloonSpecial(unsigned char code, int height)
{
    // Every other character gets an empty Glyph and falls back to the text face.
    if (code != 0xC1 && code != 0xAA)
        return {};
    if (code == 0xC1)
        return PaintGlyph(22, height, [](cairo_t* cr, int, int) {
            cairo_new_path(cr);
            TailPath(cr);
            cairo_close_path(cr);
            cairo_fill(cr);
            // The fill clears the path, so TailPath is rebuilt without closing it. Left open, the
            // stroke draws the two curved sides but no line across the top.
            TailPath(cr);
            cairo_set_line_width(cr, 2.6);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        });
    return PaintGlyph(22, height, [](cairo_t* cr, int, int) {
        cairo_new_path(cr);
        TailPath(cr);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The rectangle spans x 3.2 to 16.8, which lies inside the tail's top ends at 2.5 and
        // 17.5, and it is 2.6 rows deep.
        cairo_rectangle(cr, 3.2, 0, 13.6, 2.6);
        cairo_fill(cr);
    });
}

// number is the picture number given to SaveGrey, and height includes the marker row.
struct StripRecipe {
    int number, height;
    TextStyle style;
    std::vector<unsigned char> characters;
    std::function<Glyph(unsigned char, int)> special;  // empty glyph: use the text face
};

// One glyph is made per character, in order, so the strip's cells follow the characters list
// exactly. A special painter, if set, is asked first, and a width-0 result falls back to
// TextGlyph.
std::vector<Glyph> BuildGlyphs(const StripRecipe& recipe)
{
    std::vector<Glyph> glyphs;
    for (unsigned char c : recipe.characters) {
        Glyph g = recipe.special ? recipe.special(c, recipe.height) : Glyph{};
        if (g.width == 0)
            g = TextGlyph(recipe.style, recipe.height, c);
        glyphs.push_back(g);
    }
    return glyphs;
}

// Font 255 is the ring around each glyph of font 254, cell for cell.
std::vector<Glyph> OutlineOf(const std::vector<Glyph>& glyphs, int height)
{
    std::vector<Glyph> out;
    for (const Glyph& g : glyphs) {
        Glyph ring{g.width, std::vector<double>(g.ink.size(), 0)};
        for (int y = 0; y < height - 1; y++)
            for (int x = 0; x < g.width; x++) {
                // This is a grey dilation: each pixel takes the strongest neighbouring ink in a 5
                // x 5 window, weighted by reach = clamp(2.3 - distance). Reach is 1 at distance 0
                // or 1, about 0.89 diagonally, 0.3 at distance 2, about 0.06 at root 5 and 0 at
                // the corners.
                double grown = 0;
                for (int dy = -2; dy <= 2; dy++)
                    for (int dx = -2; dx <= 2; dx++) {
                        const int sx = x + dx, sy = y + dy;
                        // Neighbours outside the cell are skipped, so the ring is cut at the cell
                        // edges and only the cell's padding can hold it.
                        if (sx < 0 || sy < 0 || sx >= g.width || sy >= height - 1)
                            continue;
                        const double reach = Clamp01(2.3 - std::hypot(dx, dy));
                        grown = std::max(grown, g.ink[static_cast<size_t>(sy) * g.width + sx] * reach);
                    }
                const size_t i = static_cast<size_t>(y) * g.width + x;
                // Subtracting the pixel's own ink leaves only the ring, so a fully inked pixel
                // gets 0.
                ring.ink[i] = Clamp01(grown - g.ink[i]);
            }
        out.push_back(ring);
    }
    return out;
}

void GenerateStrips()
{
    const std::vector<unsigned char> letters = Concat({Range('A', 'Z'), Range('a', 'z')});
    const std::vector<unsigned char> digits = Range('0', '9');

    // SmallSpecial draws 0xC1, 0xAA, 0xA3 and both cursor codes. Every other character, the
    // trailing space included, is drawn as text.
    StripRecipe small{kSmallFont, 20, {kSansBold, 13, 15, 1},
                   Concat({letters, Chars("!:,.()*?"), digits, Chars("'|-<>%"), {0xC1, 0xAA, 0xA3, kCursorFillGlyph, kCursorOutlineGlyph}, Chars(" ")}),
                   SmallSpecial};
    SaveStrip(small.number, small.height, BuildGlyphs(small));

    // A nullptr leaves special empty, so every glyph is text.
    StripRecipe big{kBigFont, 28, {kSansBold, 20, 21, 1},
                 Concat({letters, digits, Chars("!@#$%^&*().,/-=_+<>?|'\":; ")}), nullptr};
    SaveStrip(big.number, big.height, BuildGlyphs(big));

    StripRecipe countdown{kContinueFont, 72, {kSansBold, 76, 64, 2}, digits, nullptr};
    SaveStrip(countdown.number, countdown.height, BuildGlyphs(countdown));

    StripRecipe balloon{kBalloonFont, 24, {kSansBold, 12, 15, 0},
                     Concat({letters, digits, Chars("!@#$%^&*()-=_+;:,./<>? "), {0xC1, 0xAA}, Chars("'\"")}),
                     BalloonSpecial};
    SaveStrip(balloon.number, balloon.height, BuildGlyphs(balloon));

    // Pop-up scores: bold digits with room for the outline of font 255.
    const TextStyle zapStyle{kSansBold, 13, 12, 3};
    auto zapSpecial = [](unsigned char c, int height) {
        if (c != '*')
            return Glyph{};
        return PaintGlyph(10, height, [](cairo_t* cr, int, int) {
            cairo_move_to(cr, 2.5, 4.5);
            cairo_line_to(cr, 7.5, 9.5);
            cairo_move_to(cr, 7.5, 4.5);
            cairo_line_to(cr, 2.5, 9.5);
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        });
    };
    // The characters are the ten digits, then '*', 'P' and 'S'. zapSpecial paints only '*', as a
    // cross.
    StripRecipe zap{kZapFont, 15, zapStyle, Concat({digits, Chars("*PS")}), zapSpecial};
    const std::vector<Glyph> zapGlyphs = BuildGlyphs(zap);
    SaveStrip(zap.number, zap.height, zapGlyphs);
    // The first 11 glyphs are the digits and '*'. So the outline strip has 11 cells in the same
    // order, and 'P' and 'S' get no ring.
    SaveStrip(kZapOutlineFont, zap.height, OutlineOf(std::vector<Glyph>(zapGlyphs.begin(), zapGlyphs.begin() + 11), zap.height));

    // label(text) builds a special that ignores its character and always draws text. The glyph is
    // as wide as the text's advance plus 2, with 1 pixel on each side.
    auto label = [](const char* text) {
        return [text](unsigned char, int height) {
            Canvas probe(1, 1);
            UseFont(probe.cr(), kSansBold, 19);
            const int width = static_cast<int>(std::ceil(TextWidth(probe.cr(), text))) + 2;
            return PaintGlyph(width, height, [text](cairo_t* cr, int, int) {
                UseFont(cr, kSansBold, 19);
                TextAt(cr, 1, 19, text);
            });
        };
    };
    // Each call makes one glyph. The 'A' and 'B' are ignored, so the strip holds exactly the two
    // words.
    SaveStrip(kVictoryFont, 24, {label("TIME")('A', 24), label("BONUS")('B', 24)});

    // The credits panel: a soft rounded card, 280 x 239, with an inner rule.
    SaveStrip(kPanelFont, 240, {PaintGlyph(280, 240, [](cairo_t* cr, int w, int h) {
                  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 18);
                  cairo_fill(cr);
                  // DEST_OUT with a 0.45 alpha source lowers the card's coverage under the stroke
                  // to 55 percent instead of adding ink. The rule therefore shows as a paler line
                  // inside the solid card.
                  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
                  RoundedRect(cr, 6, 6, w - 12, h - 12, 13);
                  cairo_set_line_width(cr, 1.5);
                  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
                  cairo_stroke(cr);
              })});

    StripRecipe tiny{kTinyFont, 14, {kCondensedBold, 11, 11, 1}, Concat({letters, digits, Chars(",.! '-")}), nullptr};
    SaveStrip(tiny.number, tiny.height, BuildGlyphs(tiny));

    // This is one 16 x 7 cell. The 2-pixel line runs from x 3.5 to 12.5, and its round caps reach
    // x 2.5 to 13.5 on rows 2.5 to 4.5.
    SaveStrip(kDashedLineFont, 8, {PaintGlyph(16, 8, [](cairo_t* cr, int, int) {
                  cairo_move_to(cr, 3.5, 3.5);
                  cairo_line_to(cr, 12.5, 3.5);
                  cairo_set_line_width(cr, 2);
                  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                  cairo_stroke(cr);
              })});
}

// Score digits: tall golden candy numerals on 16 x 32 cells, with a mask.
void GenerateScoreGlyphs()
{
    // There are 41 characters: 26 letters, '.', 10 digits and four cells left for the two labels.
    // That makes a sheet 16 * 41 = 656 pixels wide.
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.0123456789!\"#$";
    const int width = 16 * static_cast<int>(characters.size()), height = 32;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    auto goldFill = [cr]() {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 4, 0, 28);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0.98, 0.75);
        cairo_pattern_add_color_stop_rgb(gradient, 0.45, 1, 0.82, 0.2);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.95, 0.45, 0.05);
        cairo_set_source(cr, gradient);
        // cairo_set_source takes its own reference, so the gradient can be released at once.
        cairo_pattern_destroy(gradient);
    };
    // Only the first 37 characters are drawn as glyphs.
    for (size_t i = 0; i < characters.size() - 4; i++) {
        cairo_save(cr);
        cairo_translate(cr, 16.0 * i, 0);
        cairo_rectangle(cr, 0, 0, 16, 32);
        cairo_clip(cr);
        UseFont(cr, kCondensedBold, 21);
        const std::string text(1, characters[i]);
        const double w = TextWidth(cr, text);
        // Wide glyphs are narrowed to at most 12.5 pixels and centred on x 8. An advance of 15
        // gives a squeeze of 0.833 and a left edge at 1.75. Every glyph is also stretched 1.3
        // times in height, with its baseline at y 26.
        const double squeeze = std::min(1.0, 12.5 / w);
        cairo_translate(cr, 8 - w * squeeze / 2, 26);
        cairo_scale(cr, squeeze, 1.3);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, text.c_str());
        // cairo keeps the path in device space, so restoring here drops the squeeze and stretch
        // before stroking. The 2.6 outline therefore has the same thickness on every glyph, and
        // the gold gradient spans y 4 to 28 in each cell.
        cairo_restore(cr);
        cairo_save(cr);
        cairo_set_line_width(cr, 2.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, FromHex(0x3a1a08));
        // The fill covers the inner half of the stroke, which leaves 1.3 pixels of dark edge
        // outside the gold.
        cairo_stroke_preserve(cr);
        goldFill();
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The two labels, each 32 pixels wide over two glyph cells.
    const size_t labelStart = characters.size() - 4;
    for (int labelIndex = 0; labelIndex < 2; labelIndex++) {
        const double x = 16.0 * (labelStart + 2 * labelIndex);
        cairo_save(cr);
        cairo_translate(cr, x, 0);
        cairo_new_path(cr);
        if (labelIndex == 0) {  // score: a star
            for (int k = 0; k < 10; k++) {
                // Ten points alternate between outer radius 10 and inner radius 4.4 every 36
                // degrees around (16, 12), starting straight up. The first line_to after new_path
                // acts as a move_to.
                const double a = M_PI * k / 5 - M_PI / 2, r = (k % 2 == 0) ? 10 : 4.4;
                cairo_line_to(cr, 16 + r * std::cos(a), 12 + r * std::sin(a));
            }
            cairo_close_path(cr);
        } else {  // stage: a pennant on a pole
            cairo_rectangle(cr, 8, 2.5, 2.6, 19);
            cairo_move_to(cr, 10.6, 3);
            cairo_curve_to(cr, 16, 1, 20, 7, 25.5, 4.5);
            cairo_line_to(cr, 25.5, 14);
            cairo_curve_to(cr, 20, 16.5, 16, 10.5, 10.6, 12.5);
            cairo_close_path(cr);
        }
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, FromHex(0x3a1a08));
        cairo_stroke_preserve(cr);
        goldFill();
        cairo_fill(cr);
        UseFont(cr, kCondensedBold, 9.5);
        OutlinedText(cr, 16, 30.5, labelIndex == 0 ? "SCORE" : "STAGE", FromHex(0xfff6d0), FromHex(0x3a1a08), 1.5,
                     true);
        cairo_restore(cr);
    }
    const RgbImage colour = canvas.ToRgb({1, 1, 1});
    const std::vector<double> alpha = canvas.Alpha();
    RgbImage image(width, height);
    GreyImage mask(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const double a = alpha[static_cast<size_t>(y) * width + x];
            // Pixels under half coverage are left as they are in the fresh image and mask.
            if (a < 0.5)
                continue;
            // Mask edges take the colour of the dark outline rather than a
            // blend with white, so no pale fringe shows on dark boards.
            const uint8_t* p = colour.At(x, y);
            const Rgb c{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
            // ToRgb composited over white, so the stored value is c = a * f + (1 - a), and solving
            // gives f = (c - (1 - a)) / a. With a = 0.6 and c = 0.7, f = 0.5. The 0.5 cut-off
            // keeps the divisor at 0.5 or more.
            image.Set(x, y, {Clamp01((c.r - (1 - a)) / a), Clamp01((c.g - (1 - a)) / a), Clamp01((c.b - (1 - a)) / a)});
            // A mask value of 0 marks a drawn pixel.
            mask.At(x, y) = 0;
        }
    SaveRgb(kScoreDigitsPicture, image);
    SaveGrey(kScoreDigitsMaskPicture, mask);
}

}  // namespace

void GenerateFontPictures()
{
    // Each save appends a thumbnail, so calling this before GenerateStrips puts the score sheet
    // ahead of the strips on the contact sheet.
    GenerateScoreGlyphs();
    GenerateStrips();
}

}  // namespace pictures
