// Opponent faces (5000 + n): fifteen 64 x 64 frames per character, and
// their masks (5100 + n): the head for the trouble flash, then the two
// glow layers (the eyes, and the character's crest, horns or headwear).
#include <cmath>

#include "pictures_common.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

const int kFace = 64, kFrames = 15;

enum Head { kRoundHead, kBearHead, kDropHead, kCupcakeHead, kScoopHead, kGhostHead, kBlockHead, kHelmetHead };
enum Crest { kNoCrest, kCherry, kAntennae, kWitchHat, kFrill, kHorns, kCrown, kMortarboard, kCracks, kPlume };

struct Look {
    Head head;
    Crest crest;
    uint32_t skin, crestColour, eyeColour;
    double menace;  // 0 friendly .. 1 the final opponent
    bool glasses;
};

// Indexed by picture set: the twelve opponents, growing in menace, and the
// tutorial guide at 13.
const Look kLooks[14] = {
    {kBearHead, kNoCrest, 0xffa040, 0xc06a20, 0x3a2410, 0.0, false},      // gummy bear cub
    {kDropHead, kAntennae, 0x4a9aff, 0x2a6ad0, 0x10205a, 0.1, false},     // jelly drop
    {kCupcakeHead, kCherry, 0xffb0d0, 0xe02040, 0x4a1a2a, 0.2, false},    // cupcake
    {kScoopHead, kFrill, 0x9af0c8, 0xf0c070, 0x1a4a3a, 0.3, false},       // ice-cream scoop
    {kGhostHead, kNoCrest, 0xfff6fa, 0xffc0e0, 0x202040, 0.4, false},     // marshmallow ghost
    {kRoundHead, kWitchHat, 0x8ad07a, 0x2a1a3a, 0x401060, 0.5, false},    // licorice witch
    {kBlockHead, kCracks, 0x8a5030, 0x4a2410, 0xffd040, 0.6, false},      // chocolate golem
    {kDropHead, kFrill, 0x50d060, 0xff50c0, 0xfff040, 0.68, false},       // gummy gecko
    {kRoundHead, kAntennae, 0xffd020, 0x202020, 0x80ffff, 0.76, false},   // honey-bee robot
    {kRoundHead, kHorns, 0xe0402a, 0xffe0a0, 0xffe040, 0.86, false},      // cinder dragon
    {kHelmetHead, kPlume, 0x3a3050, 0x8a2040, 0xff3040, 0.93, false},     // licorice knight
    {kRoundHead, kCrown, 0xb040e0, 0xffd040, 0xff2060, 1.0, false},       // the sugar emperor
    {kRoundHead, kNoCrest, 0, 0, 0, 0, false},
    {kRoundHead, kMortarboard, 0xffe070, 0x303060, 0x203060, 0.0, true},  // the guide
};

enum Mood { kCalm, kWorried, kSmug };

struct Expression {
    Mood mood;
    int variant;  // 0 rest, 1 glance left, 2 glance right, 3 half shut, 4 shut
    bool talkOpen, talkWide, annoyed;
};

Expression FrameExpression(int frame)
{
    // Frames run in three moods of five: frame / 5 picks calm (0-4), worried (5-9) or smug
    // (10-14), and frame % 5 the eye variant. For example, frame 7 is worried with variant 2
    // (glance right), and the flag below also makes it annoyed. Frames must stay within 0..14 for
    // the mood to be a Mood value.
    Expression e{static_cast<Mood>(frame / 5), frame % 5, false, false, false};
    // Frames 5 and 6 double as talking, 7 as annoyed, whatever the mood.
    e.talkOpen = frame == 5;
    e.talkWide = frame == 6;
    e.annoyed = frame == 7;
    return e;
}

// Builds the head outline as a fresh path in 64 x 64 face coordinates without painting it.
// DrawCharacter shades it, and GenerateCharacter turns it into mask row 0, so both see the same
// shape.
void HeadPath(cairo_t* cr, const Look& look)
{
    // Drops any path left over from earlier drawing, so only the head is filled or masked.
    cairo_new_path(cr);
    switch (look.head) {
    case kBearHead:
        cairo_arc(cr, 15, 17, 8, 0, 2 * M_PI);
        // A new sub-path keeps cairo from joining the end of one arc to the start of the next with
        // a straight line. The ears and the head fill as separate circles that overlap.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 49, 17, 8, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 36, 22, 0, 2 * M_PI);
        break;
    case kDropHead:
        cairo_move_to(cr, 32, 6);
        cairo_curve_to(cr, 40, 16, 56, 26, 55, 41);
        cairo_curve_to(cr, 54, 56, 42, 62, 32, 62);
        cairo_curve_to(cr, 22, 62, 10, 56, 9, 41);
        cairo_curve_to(cr, 8, 26, 24, 16, 32, 6);
        cairo_close_path(cr);
        break;
    // The cupcake is a trapezoid cup plus a frosting dome whose bottom edge, at y 42, overlaps the
    // cup's top at y 40.
    case kCupcakeHead:
        Polygon(cr, {{12, 40}, {52, 40}, {47, 63}, {17, 63}});
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 8, 42);
        cairo_curve_to(cr, 4, 20, 20, 12, 32, 12);
        cairo_curve_to(cr, 44, 12, 60, 20, 56, 42);
        cairo_close_path(cr);
        break;
    case kScoopHead:
        Polygon(cr, {{18, 46}, {46, 46}, {32, 64}});
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 30, 20, 0, 2 * M_PI);
        break;
    case kGhostHead:
        cairo_move_to(cr, 10, 60);
        cairo_line_to(cr, 10, 30);
        cairo_arc(cr, 32, 30, 22, M_PI, 2 * M_PI);
        cairo_line_to(cr, 54, 60);
        // The bottom edge runs right to left in four 11-pixel scallops. k = 0 starts at x 54 and
        // ends at 43, and k = 3 starts at 21 and ends at 10, where the path closes back at (10,
        // 60).
        for (int k = 0; k < 4; k++) {
            const double x = 54 - k * 11;
            cairo_curve_to(cr, x - 2, 54, x - 9, 54, x - 11, 60);
        }
        cairo_close_path(cr);
        break;
    case kBlockHead:
        RoundedRect(cr, 9, 12, 46, 48, 7);
        break;
    case kHelmetHead:
        cairo_move_to(cr, 10, 62);
        cairo_line_to(cr, 10, 32);
        cairo_curve_to(cr, 10, 12, 20, 8, 32, 8);
        cairo_curve_to(cr, 44, 8, 54, 12, 54, 32);
        cairo_line_to(cr, 54, 62);
        cairo_close_path(cr);
        break;
    // kRoundHead, and any head without a case of its own, is a plain circle.
    default:
        cairo_arc(cr, 32, 35, 23, 0, 2 * M_PI);
        break;
    }
}

// Builds the crest as a fresh path. kNoCrest leaves it empty, so filling it paints nothing.
void CrestPath(cairo_t* cr, const Look& look)
{
    cairo_new_path(cr);
    switch (look.crest) {
    case kCherry:
        cairo_arc(cr, 34, 8, 6, 0, 2 * M_PI);
        break;
    case kAntennae:
        // side takes -1 and +1 only, mirroring each shape about x 32. The antenna balls sit at x
        // 17 and 47.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 32 + side * 15, 5, 4, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            Polygon(cr, {{32.0 + side * 6, 16}, {32.0 + side * 14, 6}, {32.0 + side * 16, 7}, {32.0 + side * 8, 17}});
        }
        break;
    case kWitchHat:
        Polygon(cr, {{4, 20}, {60, 20}, {56, 15}, {40, 13}, {44, 0}, {30, 4}, {22, 13}, {8, 15}});
        break;
    case kFrill:
        for (int k = 0; k < 5; k++) {
            cairo_new_sub_path(cr);
            // The five frill balls run from x 16 to 48. Their y is 12 + |k - 2| * 3, giving 18,
            // 15, 12, 15, 18, so the middle one stands highest.
            cairo_arc(cr, 16 + k * 8, 12 + std::fabs(k - 2) * 3, 4.5, 0, 2 * M_PI);
        }
        break;
    case kHorns:
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, 32 + side * 10, 16);
            cairo_curve_to(cr, 32 + side * 16, 8, 32 + side * 24, 6, 32 + side * 28, 0);
            cairo_curve_to(cr, 32 + side * 26, 10, 32 + side * 22, 16, 32 + side * 18, 20);
            cairo_close_path(cr);
        }
        break;
    case kCrown:
        Polygon(cr, {{14, 18}, {12, 2}, {22, 10}, {32, 0}, {42, 10}, {52, 2}, {50, 18}});
        break;
    case kMortarboard:
        Polygon(cr, {{32, 2}, {60, 11}, {32, 20}, {4, 11}});
        break;
    case kPlume:
        cairo_move_to(cr, 30, 10);
        cairo_curve_to(cr, 30, 0, 44, -2, 56, 6);
        cairo_curve_to(cr, 46, 6, 40, 10, 36, 14);
        cairo_close_path(cr);
        break;
    case kCracks:
        // Polygon closes each outline separately, so the two cracks stay apart: one at the upper
        // left and one at the lower right of the head.
        Polygon(cr, {{14, 18}, {20, 24}, {17, 30}, {19, 30}, {22, 24}, {16, 17}});
        Polygon(cr, {{48, 50}, {44, 55}, {47, 59}, {49, 58}, {46, 55}, {50, 51}});
        break;
    default:
        break;
    }
}

// y is the eyes' centre line, spacing is each eye's distance from x 32, and rx and ry are the eye
// radii.
struct EyeGeometry {
    double y, spacing, rx, ry;
};

// Eyes sit higher on the scoop (28) and cupcake (30) heads than on the others (33). Menace shrinks
// them: at menace 0 an eye is 6.2 x 7, and at menace 1 it is 5.0 x 4.4, narrower and flatter.
EyeGeometry Eyes(const Look& look)
{
    const double y = look.head == kScoopHead ? 28 : (look.head == kCupcakeHead ? 30 : 33);
    return {y, 10, 6.2 - look.menace * 1.2, 7 - look.menace * 2.6};
}

// The eyes' outline, for the glow mask.
void EyesPath(cairo_t* cr, const Look& look, const Expression& e)
{
    const EyeGeometry g = Eyes(look);
    // The mask eye is squashed to 15% of its height when shut and 50% when half shut.
    const double open = e.variant == 4 ? 0.15 : (e.variant == 3 ? 0.5 : 1.0);
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, 32 + side * g.spacing, g.y);
        cairo_rotate(cr, side * look.menace * 0.35);
        // The mask ellipse is 1.2 units wider in each radius than the drawn eye, so the glow
        // reaches over the eye's outline stroke. The rotation matches DrawEyes.
        cairo_scale(cr, g.rx + 1.2, (g.ry + 1.2) * open);
        cairo_new_sub_path(cr);
        // cairo keeps path points in device space, so the ellipse made under the scale survives
        // the restore, which only resets the transform for the other eye.
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
}

// Draws each eye in its own rotated frame: a shut curve, or else the white, outline, pupil,
// highlight and lid, with the pupil, highlight and lid clipped to the eye.
void DrawEyes(cairo_t* cr, const Look& look, const Expression& e)
{
    const EyeGeometry g = Eyes(look);
    const Rgb skin = FromHex(look.skin);
    for (int side = -1; side <= 1; side += 2) {
        const double cx = 32 + side * g.spacing;
        cairo_save(cr);
        cairo_translate(cr, cx, g.y);
        // Menacing eyes slant down toward the nose.
        cairo_rotate(cr, side * look.menace * 0.35);
        // A shut eye is a curve that sags about 1.9 units below the centre line. The restore
        // before continue balances the save made for this eye.
        if (e.variant == 4) {
            cairo_move_to(cr, -g.rx, 0);
            cairo_curve_to(cr, -g.rx / 2, 2.5, g.rx / 2, 2.5, g.rx, 0);
            cairo_set_line_width(cr, 2);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.05);
            cairo_stroke(cr);
            cairo_restore(cr);
            continue;
        }
        // The scale is undone before the stroke so the 1.2 line width stays round rather than
        // being stretched by rx and ry.
        cairo_save(cr);
        cairo_scale(cr, g.rx, g.ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        // Above menace 0.7, so from set 8 on, the whites are tinted 35% toward the eye colour.
        const Rgb white = look.menace > 0.7 ? Mix({1, 1, 0.9}, FromHex(look.eyeColour), 0.35) : Rgb{1, 1, 1};
        SetColor(cr, white);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_set_source_rgb(cr, 0.1, 0.05, 0.05);
        cairo_stroke(cr);
        // A glance moves the pupil 2.6 units left or right. A worried glance moves it only 1.56.
        double look_x = e.variant == 1 ? -2.6 : (e.variant == 2 ? 2.6 : 0);
        if (e.mood == kWorried)
            look_x *= 0.6;
        // For example, at ry 7 the pupil radius is 3.85, or 2.94 when worried.
        const double pupil = g.ry * (e.mood == kWorried ? 0.42 : 0.55);
        cairo_save(cr);
        cairo_scale(cr, g.rx, g.ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        // The clip to the eye ellipse stays in force until the restore at the end of this eye, so
        // the pupil, highlight and lid cannot spill outside the eye.
        cairo_clip(cr);
        cairo_arc(cr, look_x, 0.8, pupil, 0, 2 * M_PI);
        SetColor(cr, FromHex(look.eyeColour));
        cairo_fill(cr);
        cairo_arc(cr, look_x - pupil * 0.35, 0.8 - pupil * 0.4, pupil * 0.32, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
        // Eyelids: half shut for blinks, heavy for smugness.
        double lid = e.variant == 3 ? 0.55 : 0;
        if (e.mood == kSmug)
            lid = std::max(lid, 0.4);
        if (e.annoyed)
            lid = std::max(lid, 0.35);
        if (lid > 0) {
            // The lid covers the top lid fraction of the eye's bounding box, widened by 1. With ry
            // 7 and lid 0.4 it spans from y -8 down to -1.6, and the clip trims it to the eye.
            cairo_rectangle(cr, -g.rx - 1, -g.ry - 1, 2 * g.rx + 2, (2 * g.ry + 2) * lid);
            SetColor(cr, Scale(skin, 0.85));
            cairo_fill(cr);
            // A dark line along the lid's lower edge.
            cairo_move_to(cr, -g.rx, -g.ry - 1 + (2 * g.ry + 2) * lid);
            cairo_line_to(cr, g.rx, -g.ry - 1 + (2 * g.ry + 2) * lid);
            cairo_set_line_width(cr, 1.4);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.05);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

// Each brow runs from 6 units outside the eye centre to 5 units inside it, 4 above the eye's top.
// Positive tilt lowers the inner end. Worried sets -4 and annoyed sets 6, and smug then adds 1.5.
// For example, calm at menace 1 gives 3.5, and smug at menace 1 gives 5.
void DrawBrows(cairo_t* cr, const Look& look, const Expression& e)
{
    const EyeGeometry g = Eyes(look);
    double tilt = look.menace * 3.5;  // inner ends lower: fiercer
    if (e.mood == kWorried)
        tilt = -4;
    if (e.annoyed)
        tilt = 6;
    if (e.mood == kSmug)
        tilt += 1.5;
    for (int side = -1; side <= 1; side += 2) {
        const double y = g.y - g.ry - 4;
        cairo_move_to(cr, 32 + side * (g.spacing + 6), y - tilt / 2);
        cairo_line_to(cr, 32 + side * (g.spacing - 5), y + tilt / 2);
        cairo_set_line_width(cr, 2.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, 0.12, 0.06, 0.05);
        cairo_stroke(cr);
    }
}

void DrawMouth(cairo_t* cr, const Look& look, const Expression& e)
{
    // The mouth sits 14 below the eye line, so it follows the head's eye height.
    const double y = Eyes(look).y + 14;
    const double m = look.menace;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.2);
    auto ink = [cr]() { cairo_set_source_rgb(cr, 0.15, 0.04, 0.06); };
    auto teeth = [&](double left, double right, double top) {
        // Tooth count grows with menace: 2 at menace 0, 4 at 0.5 and 6 at 1. The teeth are evenly
        // spaced triangles 2.5 + 2m long, filled together in one fill.
        const int count = 2 + static_cast<int>(m * 4);
        for (int k = 0; k < count; k++) {
            const double x = left + (right - left) * (k + 0.5) / count;
            Polygon(cr, {{x - 1.8, top}, {x, top + 2.5 + m * 2}, {x + 1.8, top}});
        }
        cairo_set_source_rgb(cr, 1, 1, 0.95);
        cairo_fill(cr);
    };
    // Talking frames return early, so the mood's own mouth is never drawn over them. Only faces
    // above menace 0.5 show teeth along the top edge.
    if (e.talkOpen || e.talkWide) {
        const double w = e.talkWide ? 9 : 6, h = e.talkWide ? 7 : 5;
        cairo_save(cr);
        cairo_translate(cr, 32, y + 1);
        cairo_scale(cr, w, h);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.35, 0.05, 0.1);
        cairo_fill_preserve(cr);
        ink();
        cairo_stroke(cr);
        if (m > 0.5)
            teeth(32 - w, 32 + w, y + 1 - h + 0.5);
        return;
    }
    // The annoyed mouth is a rounded rectangle 20 x 7, split by three upright lines and one level
    // line into clenched teeth.
    if (e.annoyed) {
        RoundedRect(cr, 22, y - 3, 20, 7, 2.5);
        cairo_set_source_rgb(cr, 1, 1, 0.95);
        cairo_fill_preserve(cr);
        ink();
        cairo_stroke(cr);
        for (int k = 1; k < 4; k++) {
            cairo_move_to(cr, 22 + k * 5, y - 3);
            cairo_line_to(cr, 22 + k * 5, y + 4);
        }
        cairo_move_to(cr, 22, y + 0.5);
        cairo_line_to(cr, 42, y + 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    switch (e.mood) {
    case kCalm:
        cairo_move_to(cr, 24, y - 1);
        // The right end rises with menace, so the smile turns into a smirk. At m = 1 it ends at
        // (43, y - 4).
        cairo_curve_to(cr, 28, y + 5 - m * 3, 36, y + 5 - m * 3, 40 + m * 3, y - 1 - m * 3);
        ink();
        cairo_stroke(cr);
        if (m > 0.45)
            teeth(30, 38, y + 1.5 - m * 1.5);
        break;
    case kWorried:
        cairo_move_to(cr, 24, y + 3);
        cairo_curve_to(cr, 27, y - 2, 30, y + 3, 32, y);
        cairo_curve_to(cr, 34, y - 2, 37, y + 3, 40, y);
        ink();
        cairo_stroke(cr);
        break;
    // The smug grin is a closed shape, always with teeth.
    case kSmug:
        cairo_move_to(cr, 21, y - 3);
        cairo_curve_to(cr, 26, y + 7, 38, y + 7, 43, y - 4);
        cairo_curve_to(cr, 36, y + 1, 28, y + 1, 21, y - 3);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.4, 0.05, 0.1);
        cairo_fill_preserve(cr);
        ink();
        cairo_stroke(cr);
        teeth(24, 40, y - 1.5);
        break;
    }
}

// Paints a whole frame in back-to-front order: background, back crests, shaded head, head details,
// front crests, cheeks, eyes, brows and mouth, glasses, tassel. Each layer covers what came
// before.
void DrawCharacter(cairo_t* cr, const Look& look, const Expression& e, int set)
{
    const StageTheme& t = Theme(set);
    // The background runs from the theme accent, lightened to half its value plus 0.3, out to the
    // board's dark colour.
    cairo_pattern_t* bg = cairo_pattern_create_radial(32, 30, 4, 32, 32, 46);
    cairo_pattern_add_color_stop_rgb(bg, 0, t.accent.r * 0.5 + 0.3, t.accent.g * 0.5 + 0.3, t.accent.b * 0.5 + 0.3);
    cairo_pattern_add_color_stop_rgb(bg, 1, t.boardDark.r, t.boardDark.g, t.boardDark.b);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    // cairo_set_source holds its own reference, so the pattern can be released once the paint is
    // done.
    cairo_pattern_destroy(bg);
    const Rgb skin = FromHex(look.skin);
    // Crests that sit behind the head.
    if (look.crest == kHorns || look.crest == kPlume || look.crest == kAntennae) {
        CrestPath(cr, look);
        SetColor(cr, FromHex(look.crestColour));
        cairo_fill_preserve(cr);
        Stroke(cr, {0, 0, 0}, 0.6, 1.2);
    }
    HeadPath(cr, look);
    // No destroy follows: FillPreserveShaded uses up the pattern.
    cairo_pattern_t* shade = cairo_pattern_create_radial(24, 22, 2, 32, 36, 34);
    const Rgb light = Mix(skin, {1, 1, 1}, 0.45), dark = Scale(skin, 0.6);
    FillPreserveShaded(cr, shade, {{0, light}, {0.6, skin}, {1, dark}});
    // The outline is stroked on the head path that the fill preserved.
    Stroke(cr, {0.08, 0.03, 0.05}, 0.9, 1.6);
    if (look.head == kCupcakeHead) {  // paper cup
        for (int k = 0; k < 6; k++) {
            cairo_move_to(cr, 15 + k * 7, 42);
            cairo_line_to(cr, 18.5 + k * 5.5, 62);
        }
        Stroke(cr, {1, 1, 1}, 0.6, 1.5);
    }
    if (look.head == kScoopHead) {  // waffle cone
        // The scoop's head path includes the cone, so the cone is repainted here over the skin
        // shading in a waffle colour.
        Polygon(cr, {{18, 46}, {46, 46}, {32, 64}});
        SetColor(cr, FromHex(0xd89a50));
        cairo_fill(cr);
        for (int k = -2; k <= 2; k++) {
            cairo_move_to(cr, 25 + k * 6, 46);
            cairo_line_to(cr, 33 + k * 6, 60);
        }
        Stroke(cr, {0.5, 0.3, 0.1}, 0.7, 1);
    }
    // The helmet still gets eyes over its visor, but no brows or mouth, since those are skipped
    // below.
    if (look.head == kHelmetHead) {  // visor slit
        RoundedRect(cr, 14, 26, 36, 15, 4);
        cairo_set_source_rgb(cr, 0.05, 0.02, 0.05);
        cairo_fill(cr);
    }
    if (look.head == kBearHead) {  // muzzle
        cairo_save(cr);
        cairo_translate(cr, 32, 46);
        cairo_scale(cr, 10, 7);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, Mix(skin, {1, 1, 1}, 0.5));
        cairo_fill(cr);
        cairo_arc(cr, 32, 42, 2.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.2, 0.1, 0.05);
        cairo_fill(cr);
    }
    // All other crests sit in front of the head.
    if (look.crest != kHorns && look.crest != kPlume && look.crest != kAntennae && look.crest != kNoCrest) {
        CrestPath(cr, look);
        SetColor(cr, FromHex(look.crestColour));
        cairo_fill_preserve(cr);
        Stroke(cr, {0, 0, 0}, 0.6, 1.2);
    }
    // Cheek glow for friendly faces; none for the menacing ones.
    if (look.menace < 0.5 && look.head != kHelmetHead) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, 32 + side * 16, Eyes(look).y + 9, 4, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 0.3, 0.4, 0.35);
            cairo_fill(cr);
        }
    }
    DrawEyes(cr, look, e);
    if (look.head != kHelmetHead) {
        DrawBrows(cr, look, e);
        DrawMouth(cr, look, e);
    }
    // Two rings of radius 8.5, joined by a bridge from 29.5 to 34.5. The new sub-paths keep the
    // rings from being joined by a line.
    if (look.glasses) {
        const EyeGeometry g = Eyes(look);
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 32 + side * g.spacing, g.y, 8.5, 0, 2 * M_PI);
        }
        cairo_move_to(cr, 29.5, g.y - 1);
        cairo_line_to(cr, 34.5, g.y - 1);
        cairo_set_source_rgb(cr, 0.15, 0.1, 0.3);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The tassel hangs from the board's centre to its right corner and then down.
    if (look.crest == kMortarboard) {  // tassel
        cairo_move_to(cr, 32, 11);
        cairo_line_to(cr, 54, 14);
        cairo_line_to(cr, 55, 24);
        cairo_set_source_rgb(cr, 1, 0.8, 0.2);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// Paints a path opaque on a clean canvas and marks its pixels black.
template <typename PathFunction>
void MaskRow(GreyImage& mask, int frame, int row, PathFunction path)
{
    // A fresh canvas per mask row, so nothing else drawn on the face reaches the mask.
    Canvas canvas(kFace, kFace);
    path(canvas.cr());
    cairo_set_source_rgba(canvas.cr(), 0, 0, 0, 1);
    cairo_fill(canvas.cr());
    const std::vector<double> alpha = canvas.Alpha();
    // Pixels at least half covered turn black in the 64 x 64 cell of column frame and row row. All
    // others keep the mask's initial value.
    for (int y = 0; y < kFace; y++)
        for (int x = 0; x < kFace; x++)
            if (alpha[static_cast<size_t>(y) * kFace + x] >= 0.5)
                mask.At(frame * kFace + x, row * kFace + y) = 0;
}

// Draws all fifteen frames side by side into one strip 960 x 64, and the three mask rows into a
// strip 960 x 192, then saves each strip once.
void GenerateCharacter(int set)
{
    const Look& look = kLooks[set];
    RgbImage faces(kFace * kFrames, kFace);
    GreyImage masks(kFace * kFrames, kFace * 3);
    for (int frame = 0; frame < kFrames; frame++) {
        const Expression e = FrameExpression(frame);
        Canvas canvas(kFace, kFace);
        DrawCharacter(canvas.cr(), look, e, set);
        // Each frame is flattened onto the default black background before it is pasted into its
        // column.
        faces.Paste(canvas.ToRgb(), frame * kFace, 0);
        MaskRow(masks, frame, 0, [&](cairo_t* cr) { HeadPath(cr, look); });
        MaskRow(masks, frame, 1, [&](cairo_t* cr) { EyesPath(cr, look, e); });
        MaskRow(masks, frame, 2, [&](cairo_t* cr) {
            // A character without a crest repeats its eyes in the second glow row.
            if (look.crest != kNoCrest)
                CrestPath(cr, look);
            else
                EyesPath(cr, look, e);
        });
    }
    SaveRgb(FacePicture(set), faces);
    SaveGrey(FaceMaskPicture(set), masks);
}

}  // namespace

void GenerateFacePictures()
{
    // One face strip and one mask strip for each entry of kPictureSets.
    for (int set : kPictureSets)
        GenerateCharacter(set);
}


// Renders the frame at 64 x 64 on a temporary canvas, then paints it scaled into a size x size
// square, clipped to rounded corners. For example, size 128 gives scale 2 and a corner radius of
// 20 pixels.
void PaintFace(cairo_t* cr, int set, int frame, double x, double y, double size)
{
    Canvas canvas(kFace, kFace);
    DrawCharacter(canvas.cr(), kLooks[set], FrameExpression(frame), set);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / kFace, size / kFace);
    // The rectangle and its radius of 10 are in face units because the scale above is already
    // applied.
    RoundedRect(cr, 0, 0, kFace, kFace, 10);
    cairo_clip(cr);
    cairo_set_source_surface(cr, cairo_get_target(canvas.cr()), 0, 0);
    // The GOOD filter smooths the resampling when the face is scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace pictures
