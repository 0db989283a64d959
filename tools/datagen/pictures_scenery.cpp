// Landscapes behind the boards: sky, ridges and the props of each place.
#include <cmath>

#include "pictures_scenery.h"

namespace pictures {

namespace {

void Sky(cairo_t* cr, const StageTheme& t, int h)
{
    // The gradient reaches skyBottom three quarters of the way down and stays flat below that.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, t.skyTop.r, t.skyTop.g, t.skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.75, t.skyBottom.r, t.skyBottom.g, t.skyBottom.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, t.skyBottom.r, t.skyBottom.g, t.skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

void Glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha)
{
    // Colour fades from the given alpha at the centre to 0 at the rim, and only the disc of radius
    // r is filled.
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Stars(cairo_t* cr, int w, int h, int count, uint32_t seed)
{
    // The stars use their own generator, so they depend only on seed and count, not on draws the
    // caller has made.
    Random rng(seed);
    for (int i = 0; i < count; i++) {
        const double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(0.4, 1.5);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 0.95, rng.Range(0.4, 1));
        cairo_fill(cr);
    }
}

void Cloud(cairo_t* cr, double x, double y, double size, Rgb c, double alpha)
{
    const double puffs[5][3] = {{0, 0, 1}, {0.9, 0.15, 0.8}, {-0.9, 0.2, 0.75}, {0.45, -0.45, 0.75}, {-0.4, -0.35, 0.7}};
    // The five circles are sub-paths of one path filled once. Their overlaps do not add up, so a
    // translucent cloud has even alpha.
    for (const auto& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * size, y + p[1] * size, p[2] * size, 0, 2 * M_PI);
    }
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

// A ridge line from noise: `sharp` turns rolling hills into peaks.
void Ridge(cairo_t* cr, int w, int h, double base, double amplitude, double scale, double sharp, Rgb c,
           uint32_t seed)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // The line is sampled every 4 pixels. The lines to (w, h) and back from (0, h) close the area
    // under it into a solid band.
    for (int x = 0; x <= w; x += 4) {
        double n = Fractal(x / scale, 0.5, seed, 4);
        // When sharp > 0 the noise is folded around 0.5, so peaks form where n = 0.5, and the
        // result is raised to 1 + sharp. With sharp 1.5, n = 0.25 folds to 0.5 and becomes
        // 0.5^2.5, about 0.18.
        n = sharp > 0 ? std::pow(1 - std::fabs(2 * n - 1), 1 + sharp) : n;
        cairo_line_to(cr, x, base - amplitude * n);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}

void Lollipop(cairo_t* cr, double x, double y, double r, Rgb c, double stick)
{
    // The stick is drawn first so the ball covers its top.
    cairo_rectangle(cr, x - r * 0.08, y, r * 0.16, stick);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.9);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_new_path(cr);
    // The spiral makes three turns, with a radius that grows linearly from 0 at the centre to r,
    // in 0.2-radian steps.
    for (double a = 0; a < 6 * M_PI; a += 0.2) {
        const double rr = r * a / (6 * M_PI);
        cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    }
    Stroke(cr, {1, 1, 1}, 0.8, r * 0.14);
    Glow(cr, x - r * 0.35, y - r * 0.4, r * 0.45, {1, 1, 1}, 0.5);
}

void CandyCane(cairo_t* cr, double x, double y, double height, double width)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + height);
    cairo_line_to(cr, x, y + width * 1.5);
    // In cairo's y-down space the arc from pi to 2 pi passes over the top, so the hook curls up
    // and over to the right, ending at x + 3 * width.
    cairo_arc(cr, x + width * 1.5, y + width * 1.5, width * 1.5, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 0.97, 0.95);
    cairo_stroke_preserve(cr);
    const double dashes[2] = {width * 0.9, width * 0.9};
    // The same path is stroked white and then dashed red on top, which makes the stripes. The dash
    // is cleared afterwards because it stays in the graphics state for later strokes.
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 0.9, 0.16, 0.22);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void Gumdrop(cairo_t* cr, double x, double y, double r, Rgb c)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - r, y);
    cairo_curve_to(cr, x - r, y - r * 1.5, x + r, y - r * 1.5, x + r, y);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    // The highlight sits up and to the left of the dome's middle.
    Glow(cr, x - r * 0.3, y - r * 0.7, r * 0.4, {1, 1, 1}, 0.55);
}

void Gear(cairo_t* cr, double x, double y, double r, int teeth, double turn, Rgb c)
{
    cairo_new_path(cr);
    // Each tooth has four vertices, two at r and two at 0.82 r, which gives flat-topped square
    // teeth.
    for (int i = 0; i < teeth * 4; i++) {
        const double a = turn + 2 * M_PI * i / (teeth * 4);
        const double rr = (i % 4 < 2) ? r : r * 0.82;
        cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs the opposite way to the outline, so cairo's default nonzero fill rule leaves
    // it empty.
    cairo_arc_negative(cr, x, y, r * 0.3, 2 * M_PI, 0);
    SetColor(cr, c);
    cairo_fill(cr);
}

void Tombstone(cairo_t* cr, double x, double y, double w, double h, Rgb c)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y + w / 2);
    cairo_arc(cr, x + w / 2, y + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.44, y + h * 0.22, w * 0.12, h * 0.35);
    // The crossbar's height uses w, like the upright's width, so both bars are w * 0.12 thick.
    cairo_rectangle(cr, x + w * 0.3, y + h * 0.3, w * 0.4, w * 0.12);
    SetColor(cr, Scale(c, 0.6));
    cairo_fill(cr);
}

void Vignette(cairo_t* cr, int w, int h, double strength)
{
    // The picture is clear inside radius 0.35 h and reaches full strength at radius 0.75 w.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.35, w / 2.0, h / 2.0, w * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, strength);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

}  // namespace

void PaintScenery(cairo_t* cr, int set, int w, int h, uint32_t seed)
{
    const StageTheme& t = Theme(set);
    // Adding set * 31 gives each set its own layout of props from one seed. Ridges and stars take
    // seed directly and ignore rng. Each case draws from rng in order, though, so adding or moving
    // a call shifts every later prop.
    Random rng(seed + set * 31);
    Sky(cr, t, h);
    // For h = 480 the horizon is at y 297.6.
    const double horizon = h * 0.62;
    switch (set) {
    case 0:  // gumdrops on green hills
        Glow(cr, w * 0.82, h * 0.16, 70, {1, 0.97, 0.7}, 0.9);
        for (int i = 0; i < 6; i++)
            Cloud(cr, rng.Range(0, w), rng.Range(30, 150), rng.Range(14, 26), {1, 1, 1}, 0.85);
        Ridge(cr, w, h, horizon, 60, 180, 0, Mix(t.ground, t.skyBottom, 0.5), seed);
        Ridge(cr, w, h, horizon + 60, 50, 140, 0, t.ground, seed + 1);
        // The gumdrops stand only below the second ridge's base.
        for (int i = 0; i < 14; i++)
            Gumdrop(cr, rng.Range(0, w), rng.Range(horizon + 70, h), rng.Range(8, 16), CandyColor(1 + rng.Below(7)));
        break;
    case 1:  // lollipop trees
        for (int i = 0; i < 5; i++)
            Cloud(cr, rng.Range(0, w), rng.Range(30, 140), rng.Range(14, 24), {1, 1, 1}, 0.8);
        Ridge(cr, w, h, horizon, 50, 200, 0, Mix(t.ground, t.skyBottom, 0.45), seed);
        for (int i = 0; i < 9; i++)
            Lollipop(cr, rng.Range(0, w), rng.Range(horizon - 60, horizon + 10), rng.Range(14, 26),
                     CandyColor(1 + rng.Below(7)), 200);
        Ridge(cr, w, h, horizon + 70, 40, 150, 0, t.ground, seed + 2);
        for (int i = 0; i < 6; i++)
            Lollipop(cr, rng.Range(0, w), rng.Range(horizon + 60, h - 40), rng.Range(22, 34),
                     CandyColor(1 + rng.Below(7)), 200);
        break;
    case 2: {  // sherbet sea at sunset
        Glow(cr, w * 0.5, horizon, 160, {1, 0.9, 0.5}, 0.9);
        // The arc from pi to 2 pi is the upper half of the sun. The sea drawn next starts at its
        // flat edge on the horizon.
        cairo_arc(cr, w * 0.5, horizon, 55, M_PI, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 0.86, 0.45);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, horizon, w, h - horizon);
        SetColor(cr, FromHex(0x3f7fc0));
        cairo_fill(cr);
        for (int i = 0; i < 40; i++) {
            const double y = rng.Range(horizon + 4, horizon + 90), x = rng.Range(0, w);
            cairo_rectangle(cr, x, y, rng.Range(10, 40), 1.5);
            cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.5);
            cairo_fill(cr);
        }
        // The beach ridge is placed from the bottom edge, not from the horizon.
        Ridge(cr, w, h, h - 70, 25, 220, 0, t.ground, seed);
        for (int i = 0; i < 5; i++) {  // ice-cream parasols
            const double x = rng.Range(20, w - 20), y = rng.Range(h - 80, h - 30);
            cairo_rectangle(cr, x - 1.5, y - 40, 3, 40);
            cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
            cairo_fill(cr);
            cairo_arc(cr, x, y - 40, 26, M_PI, 2 * M_PI);
            SetColor(cr, CandyColor(1 + rng.Below(7)));
            cairo_fill(cr);
        }
        break;
    }
    case 3:  // frosted peaks
        Ridge(cr, w, h, horizon - 20, 220, 160, 1.5, FromHex(0xb8c8e8), seed);
        Ridge(cr, w, h, horizon + 30, 160, 120, 1.2, FromHex(0xdde8f8), seed + 3);
        Ridge(cr, w, h, horizon + 110, 40, 200, 0, t.ground, seed + 4);
        for (int i = 0; i < 7; i++)
            CandyCane(cr, rng.Range(0, w), rng.Range(horizon + 80, h - 60), 90, 7);
        for (int i = 0; i < 160; i++) {
            cairo_arc(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(0.8, 2.2), 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
        break;
    case 4:  // marshmallow clouds
        for (int i = 0; i < 16; i++) {
            const double y = rng.Range(40, h);
            // Sizes are multiplied by 0.5 + y / h, so clouds low in the picture are up to three
            // times the size of those at the top.
            Cloud(cr, rng.Range(-20, w + 20), y, rng.Range(20, 48) * (0.5 + y / h), Mix({1, 1, 1}, t.accent, rng.Range(0, 0.35)),
                  0.9);
        }
        break;
    case 5:  // licorice marsh
        Glow(cr, w * 0.2, h * 0.2, 40, {0.95, 1, 0.8}, 0.8);
        Ridge(cr, w, h, horizon, 40, 160, 0, FromHex(0x34402f), seed);
        cairo_rectangle(cr, 0, horizon + 30, w, h);
        SetColor(cr, FromHex(0x22302a));
        cairo_fill(cr);
        for (int i = 0; i < 60; i++) {  // licorice reeds
            // Every reed grows from the bottom edge up to a random top.
            const double x = rng.Range(0, w), top = rng.Range(horizon - 40, h - 60);
            cairo_move_to(cr, x, h);
            cairo_curve_to(cr, x, top + 40, x + rng.Range(-10, 10), top + 10, x + rng.Range(-14, 14), top);
            cairo_set_line_width(cr, rng.Range(3, 6));
            cairo_set_source_rgb(cr, 0.08, 0.06, 0.08);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 40; i++)
            Glow(cr, rng.Range(0, w), rng.Range(horizon - 80, h), rng.Range(3, 6), t.accent, 0.9);
        break;
    case 6:  // chocolate canyon
        Glow(cr, w * 0.7, h * 0.25, 60, {1, 0.95, 0.7}, 0.9);
        // Each of the three mesa bands sits 60 pixels lower and darker than the one behind it. A
        // band is a row of flat-topped blocks 60 to 140 wide with 12-pixel slopes, and the last
        // block may run past w.
        for (int layer = 0; layer < 3; layer++) {
            const Rgb c = Mix(FromHex(0x8a4a26), FromHex(0x4a2412), layer / 2.0);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, h);
            double x = 0;
            while (x < w) {
                const double top = horizon - 140 + layer * 60 + rng.Range(-40, 40), width = rng.Range(60, 140);
                cairo_line_to(cr, x, top + 20);
                cairo_line_to(cr, x + 12, top);
                cairo_line_to(cr, x + width - 12, top);
                cairo_line_to(cr, x + width, top + 20);
                x += width;
            }
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            SetColor(cr, c);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, h - 60, w, 60);
        SetColor(cr, FromHex(0x3a1a0a));
        cairo_fill(cr);
        break;
    case 7:  // jelly jungle with gummy vines
        Ridge(cr, w, h, horizon, 80, 100, 0.3, FromHex(0x2f8a5a), seed);
        Ridge(cr, w, h, horizon + 80, 60, 90, 0.2, t.ground, seed + 5);
        for (int i = 0; i < 14; i++) {
            const double x = rng.Range(0, w), len = rng.Range(80, 260);
            const Rgb c = CandyColor(1 + rng.Below(7));
            cairo_move_to(cr, x, -5);
            cairo_curve_to(cr, x + 20, len * 0.3, x - 20, len * 0.6, x + rng.Range(-10, 10), len);
            cairo_set_line_width(cr, 7);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            SetColor(cr, c, 0.9);
            cairo_stroke(cr);
        }
        break;
    case 8:  // caramel works
        for (int i = 0; i < 9; i++)
            Gear(cr, rng.Range(0, w), rng.Range(40, h), rng.Range(30, 80), 8 + rng.Below(6), rng.Range(0, 1),
                 Mix(FromHex(0x6a4a2a), FromHex(0xc08a3a), rng.Uniform()));
        for (int i = 0; i < 5; i++) {
            cairo_rectangle(cr, rng.Range(0, w), 0, rng.Range(14, 24), h);
            SetColor(cr, FromHex(0x3a2a1a), 0.7);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, h - 50, w, 50);
        SetColor(cr, FromHex(0x2a1a10));
        cairo_fill(cr);
        break;
    case 9:  // cinder peaks
        Glow(cr, w * 0.5, h * 0.5, 300, FromHex(0xff4010), 0.4);
        Ridge(cr, w, h, horizon, 200, 140, 1.6, FromHex(0x3a1010), seed);
        for (int i = 0; i < 5; i++) {
            const double x = rng.Range(0, w);
            cairo_move_to(cr, x, horizon - 40);
            cairo_curve_to(cr, x + 20, horizon + 40, x - 20, horizon + 120, x + rng.Range(-30, 30), h);
            cairo_set_line_width(cr, rng.Range(3, 7));
            cairo_set_source_rgba(cr, 1, 0.5, 0.1, 0.9);
            cairo_stroke(cr);
        }
        Ridge(cr, w, h, horizon + 110, 50, 120, 0.5, t.ground, seed + 6);
        for (int i = 0; i < 70; i++)
            Glow(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(1.5, 3.5), FromHex(0xffc040), 0.9);
        break;
    case 10:  // midnight crypt
        // The stars fill only the upper two-thirds.
        Stars(cr, w, h * 2 / 3, 140, seed);
        Glow(cr, w * 0.78, h * 0.18, 90, FromHex(0xd8e8ff), 0.5);
        cairo_arc(cr, w * 0.78, h * 0.18, 36, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.92, 0.95, 1);
        cairo_fill(cr);
        Ridge(cr, w, h, horizon + 30, 60, 160, 0, FromHex(0x241a38), seed);
        for (int i = 0; i < 12; i++)
            Tombstone(cr, rng.Range(0, w), rng.Range(horizon + 40, h - 70), rng.Range(22, 36), rng.Range(40, 60),
                      Mix(FromHex(0x4a3028), FromHex(0x7a5040), rng.Uniform()));
        break;
    case 11:  // sugar void
        Stars(cr, w, h, 400, seed);
        for (int i = 0; i < 5; i++)
            Glow(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(100, 220),
                 Mix(t.accent, FromHex(0x4020ff), rng.Uniform()), 0.28);
        Glow(cr, w * 0.25, h * 0.75, 120, FromHex(0xff70d0), 0.5);
        cairo_arc(cr, w * 0.25, h * 0.75, 70, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.55, 0.15, 0.45);
        cairo_fill(cr);
        for (int k = 0; k < 5; k++) {
            cairo_save(cr);
            cairo_translate(cr, w * 0.25, h * 0.75);
            // The y scale flattens each circle into an ellipse around the planet. Restoring before
            // stroking keeps the 2.5 line width unsquashed, since the path stays in device space.
            cairo_scale(cr, 1, 0.25);
            cairo_arc(cr, 0, 0, 100 + k * 6, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColor(cr, CandyColor(1 + k), 0.6);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
        break;
    default: {  // the workshop: a checkered floor and shelves of jars
        cairo_rectangle(cr, 0, horizon + 40, w, h);
        SetColor(cr, FromHex(0xfff0e0));
        cairo_fill(cr);
        // Only squares with even row + col are painted over the cream floor. Each row is shifted 6
        // pixels further left, which slants the floor.
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 20; col++)
                if ((row + col) % 2 == 0) {
                    const double y0 = horizon + 40 + row * 28;
                    cairo_rectangle(cr, col * 40 - row * 6, y0, 40, 28);
                    SetColor(cr, FromHex(0xf0a0b8), 0.8);
                    cairo_fill(cr);
                }
        for (int shelf = 0; shelf < 2; shelf++) {
            // The shelves are at y 80 and 190. Each holds 16 jars about 40 pixels apart, every jar
            // with a 2 x 2 stack of gumdrops whose colours cycle through all seven.
            const double y = 80 + shelf * 110;
            cairo_rectangle(cr, 0, y, w, 8);
            SetColor(cr, FromHex(0xa0643a));
            cairo_fill(cr);
            for (int j = 0; j < 16; j++) {
                const double x = 12 + j * 40 + rng.Range(-4, 4);
                RoundedRect(cr, x, y - 46, 28, 46, 6);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
                cairo_fill(cr);
                for (int k = 0; k < 4; k++)
                    Gumdrop(cr, x + 7 + (k % 2) * 14, y - 6 - (k / 2) * 14, 6, CandyColor(1 + (j + k) % 7));
            }
        }
        break;
    }
    }
    // Sets from 9 up get the darker vignette, except set 13. Any set outside 0 to 11 uses the
    // workshop drawing.
    Vignette(cr, w, h, set >= 9 && set != 13 ? 0.6 : 0.35);
}

}  // namespace pictures
