// The candy sheet (200) with its masks (201, 202), the bomb blast (205, 206)
// the window icon (10000, 10001) and the desktop's icons of the same candy.
#include <cmath>
#include <filesystem>

#include "pictures_candy_art.h"
#include "render/picture_numbers.h"

namespace pictures {

namespace {

// The candy sheet is a grid of 28 by 11 cells of 24 pixels, 672 by 264 in all. Rows 0 to 6 hold
// the seven candy colours, rows 7 and 8 the bomb and scorch marks, and rows 9 and 10 the garbage
// and the chooser markers.
const int kCell = 24, kSheetColumns = 28, kSheetRows = 11;

// All three images have the sheet's size. The two masks are only ever written with 0, at pixels
// that show, so a pixel that is never drawn keeps its initial value in both.
struct Sheet {
    RgbImage image{kSheetColumns * kCell, kSheetRows * kCell};
    GreyImage mask{kSheetColumns * kCell, kSheetRows * kCell};
    GreyImage charMask{kSheetColumns * kCell, kSheetRows * kCell};

    // A drawn cell: `full` is everything the cell shows, `body` the candy
    // itself (the second mask leaves out rings and sparkles around it).
    void Store(int column, int row, const Layer& full, const Layer& body)
    {
        // A pixel counts as shown at alpha 0.5 or more; below that, the image pixel is left
        // untouched. The colour is unpremultiplied so that a partly covered edge pixel keeps the
        // full candy colour instead of coming out darker.
        for (int y = 0; y < kCell; y++)
            for (int x = 0; x < kCell; x++) {
                const size_t i = static_cast<size_t>(y) * kCell + x;
                const int sx = column * kCell + x, sy = row * kCell + y;
                if (full.a[i] >= 0.5) {
                    image.Set(sx, sy, Unpremultiplied(full, i));
                    mask.At(sx, sy) = 0;
                }
                if (body.a[i] >= 0.5)
                    charMask.At(sx, sy) = 0;
            }
    }

    // A translucent cell: image and per-channel alpha (white keeps the
    // background), with the mask where anything of it shows.
    void StoreGlass(int column, int imageRow, const std::vector<Rgb>& colour, const std::vector<Rgb>& alpha)
    {
        // A glass cell takes two sheet rows: its colour goes in imageRow and its per-channel alpha
        // in the row below, so that lower row must be free.
        for (int y = 0; y < kCell; y++)
            for (int x = 0; x < kCell; x++) {
                const size_t i = static_cast<size_t>(y) * kCell + x;
                const int sx = column * kCell + x, sy = imageRow * kCell + y;
                const Rgb a = alpha[i];
                // A pixel shows unless all three alpha channels are at least 0.999. A hidden pixel
                // gets white colour, so nothing stray is left behind it.
                const bool shows = a.r < 0.999 || a.g < 0.999 || a.b < 0.999;
                image.Set(sx, sy, shows ? colour[i] : Rgb{1, 1, 1});
                image.Set(sx, sy + kCell, a);
                // Both rows are marked in both masks, so the alpha row counts as drawn as well.
                if (shows) {
                    for (int r = 0; r < 2; r++) {
                        mask.At(sx, sy + r * kCell) = 0;
                        charMask.At(sx, sy + r * kCell) = 0;
                    }
                }
            }
    }
};

// The defaults draw the plain candy: radius 10.5 centred at (12, 12), which leaves 1.5 pixels to
// each cell edge, with its symbol and no extras. Each variant in DrawCandyRow changes only a few
// fields.
struct CandyFrame {
    double radius = 10.5, scaleX = 1, scaleY = 1, centreY = 12;
    double whiten = 0;
    bool symbol = true;
    bool whiteSymbol = false;
    bool glowRim = false;
    bool rainbowRim = false;
    bool sparkle = false;
    bool ring = false;
};

// Draws a four-pointed star: eight vertices at 45-degree steps alternate between the full size and
// 0.22 of it. A white core of 0.3 of the size is then filled on top.
void Sparkle(cairo_t* cr, double x, double y, double size)
{
    cairo_new_path(cr);
    for (int i = 0; i < 8; i++) {
        const double angle = M_PI * i / 4;
        const double r = (i % 2 == 0) ? size : size * 0.22;
        cairo_line_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    cairo_arc(cr, x, y, size * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// Light candies carry a dark symbol and dark ones a light symbol, so the
// symbol stands out on every colour.
Rgb SymbolInk(int colour)
{
    const Rgb c = CandyColor(colour);
    // Brightness uses the weights 0.3, 0.59 and 0.11. For example, (1, 1, 0) gives 0.89 and gets a
    // dark ink at 45 percent of itself, while (0, 0, 1) gives 0.11 and gets an ink mixed 80
    // percent toward white.
    const double luminance = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return luminance > 0.7 ? Scale(c, 0.45) : Mix(c, {1, 1, 1}, 0.8);
}

void DrawCandy(Sheet& sheet, int colour, int column, int joins, const CandyFrame& frame)
{
    // Draws one candy into the given column of its colour's row (colour 1 goes in row 0). The body
    // layer is the shaded field alone; full adds the symbol, rainbow ring, sparkle and outer ring.
    // Both are then handed to Store.
    Lighting light = CandyLighting(colour);
    light.whiten = frame.whiten;
    if (frame.glowRim)
        light.outline = Mix(light.base, {1, 1, 1}, 0.75);
    // The rainbow rim's white outline is set after the glow rim's, so it wins when both flags are
    // on.
    if (frame.rainbowRim)
        light.outline = {1, 1, 1};
    Layer body;
    body.Init(kCell, kCell);
    const CandyField field(12, frame.centreY, frame.radius, joins, frame.scaleX, frame.scaleY);
    ShadeField(body, field, light);

    Canvas extras(kCell, kCell);
    cairo_t* cr = extras.cr();
    if (frame.rainbowRim) {
        // The magic candy: a ring of every candy hue inside its edge.
        for (int k = 0; k < 7; k++) {
            cairo_new_path(cr);
            cairo_arc(cr, 12, frame.centreY, frame.radius - 1.6, k * 2 * M_PI / 7, (k + 1) * 2 * M_PI / 7);
            SetColor(cr, CandyColor(k + 1), 0.9);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
    }
    // The symbol scales with the radius, capped at 1.1 times the base size: radius 11.3 gives
    // about 5.81, and a 3-pixel chunk gives about 1.54.
    const double symbolRadius = 5.4 * std::min(frame.radius / 10.5, 1.1);
    if (frame.symbol) {
        // The ink is chosen in this order: white when asked for; a darker candy colour for
        // strongly whitened frames (whiten above 0.4, such as the flash at 0.6); otherwise the
        // contrast ink from SymbolInk.
        const Rgb ink = frame.whiteSymbol ? Rgb{1, 1, 1}
                        : frame.whiten > 0.4 ? Scale(CandyColor(colour), 0.8)
                                             : SymbolInk(colour);
        cairo_save(cr);
        // The symbol sits half a pixel below the candy centre and is squashed or stretched
        // together with the candy.
        cairo_translate(cr, 12, frame.centreY + 0.5);
        cairo_scale(cr, frame.scaleX, frame.scaleY);
        EmbossSymbol(extras, colour, 0, 0, symbolRadius, ink, 1.0);
        cairo_restore(cr);
    }
    if (frame.sparkle)
        Sparkle(cr, 7.5, 7.5, 5.5);
    // full starts as a copy of body, so body stays the bare candy that Store uses for the
    // character mask.
    Layer full = body;
    CompositeCanvas(full, extras);
    // The outer ring is fixed at the cell centre with radius 11.2, whatever size the frame is. It
    // goes only into full, so it stays out of the character mask.
    if (frame.ring) {
        Canvas ring(kCell, kCell);
        cairo_arc(ring.cr(), 12, 12, 11.2, 0, 2 * M_PI);
        cairo_set_source_rgba(ring.cr(), 1, 1, 1, 1);
        cairo_set_line_width(ring.cr(), 1.3);
        cairo_stroke(ring.cr());
        CompositeCanvas(full, ring);
    }
    sheet.Store(column, colour - 1, full, body);
}

void DrawCandyRow(Sheet& sheet, int colour)
{
    // Columns 0 to 15 hold the plain candy for each joins value from 0 to 15. The variants then
    // fill columns 16 to 27, so a row uses all 28 sheet columns.
    for (int joins = 0; joins < 16; joins++)
        DrawCandy(sheet, colour, joins, joins, CandyFrame{});
    CandyFrame swell;
    swell.radius = 11.3;
    swell.whiten = 0.35;
    DrawCandy(sheet, colour, 16, 0, swell);
    CandyFrame squash;  // bottoms stay on the floor line at y 22.5
    squash.scaleX = 1.14;
    squash.scaleY = 0.8;
    // The squashed vertical radius is 10.5 * 0.8 = 8.4, so the centre is at 14.1 and the bottom at
    // 22.5. The stretch frame likewise gives a centre of 11.37 plus 11.13.
    squash.centreY = 22.5 - 10.5 * 0.8;
    DrawCandy(sheet, colour, 17, 0, squash);
    CandyFrame stretch;
    stretch.scaleX = 0.9;
    stretch.scaleY = 1.06;
    stretch.centreY = 22.5 - 10.5 * 1.06;
    DrawCandy(sheet, colour, 18, 0, stretch);
    const double chunkRadius[4] = {7.5, 6, 4.5, 3};
    // The chunks get paler as they shrink, with whiten going from 0.15 to 0.6, and only the
    // largest keeps its symbol.
    for (int k = 0; k < 4; k++) {
        CandyFrame chunk;
        chunk.radius = chunkRadius[k];
        chunk.whiten = 0.15 + 0.15 * k;
        chunk.symbol = k == 0;
        DrawCandy(sheet, colour, 19 + k, 0, chunk);
    }
    CandyFrame twinkle;
    twinkle.sparkle = true;
    DrawCandy(sheet, colour, 23, 0, twinkle);
    CandyFrame lit;  // also the big unit of the garbage monitor (colour 4)
    lit.radius = 11.3;
    lit.whiten = 0.18;
    lit.whiteSymbol = true;
    lit.glowRim = true;
    DrawCandy(sheet, colour, 24, 0, lit);
    CandyFrame ringed;
    ringed.radius = 9.6;
    ringed.whiteSymbol = true;
    ringed.ring = true;
    DrawCandy(sheet, colour, 25, 0, ringed);
    CandyFrame flash;  // also marks the magic candy in the next window
    flash.whiten = 0.6;
    flash.rainbowRim = true;
    DrawCandy(sheet, colour, 26, 0, flash);
    CandyFrame highlight;
    highlight.whiten = 0.16;
    highlight.glowRim = true;
    DrawCandy(sheet, colour, 27, 0, highlight);
}

// The bomb spans both halves of its pair: frame f of the upper half and
// frame f of the lower half always show together.
void DrawBomb(Sheet& sheet)
{
    // The six frames go to columns 0 to 5. Each is drawn on a 24 by 48 layer that spans rows 7 and
    // 8.
    for (int frame = 0; frame < 6; frame++) {
        const double squash[6] = {1, 1, 1, 0.9, 1.06, 0.95};
        // The body's bottom stays at y 46 while squashed frames widen. At sy 0.9, ry is 14.4, rx
        // is about 11.6 and the centre is at 31.6.
        const double sy = squash[frame], floorY = 46.0, ry = 16.0 * sy, rx = 11.0 / std::sqrt(sy);
        const double cy = floorY - ry;
        // This is the signed distance of the ellipse body, joined by SmoothMin to a flattened
        // rounded-box cap on its top.
        auto field = [&](double px, double py) {
            const double body = (std::hypot((px - 12) / rx, (py - cy) / ry) - 1) * std::min(rx, ry);
            const double cap = RoundBox(px - 12, (py - (cy - ry - 1.5)) * 1.6, 3.6, 1.5) / 1.3;
            return SmoothMin(body, cap, 1.5);
        };
        Lighting light;
        light.base = FromHex(0x34344a);
        light.outline = FromHex(0x0c0c14);
        light.shininess = 40;
        Layer layer;
        layer.Init(kCell, kCell * 2);
        ShadeField(layer, field, light);
        Canvas extras(kCell, kCell * 2);
        cairo_t* cr = extras.cr();
        // A candy-stripe band tells the bomb apart from every candy.
        cairo_save(cr);
        // The clip is the ellipse at 0.97 of the body's radii, so the stripes stay just inside the
        // outline.
        cairo_translate(cr, 12, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 0.97, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_clip(cr);
        // Seven slanted parallelograms, 6 pixels apart, alternate between the two colours.
        for (int s = -3; s <= 3; s++) {
            cairo_new_path(cr);
            Polygon(cr, {{12.0 + s * 6 - 6, cy + 5 * sy}, {12.0 + s * 6, cy + 5 * sy},
                         {12.0 + s * 6 + 6, cy - 1 * sy}, {12.0 + s * 6, cy - 1 * sy}});
            SetColor(cr, s % 2 == 0 ? FromHex(0xff4f7d) : FromHex(0xfff0f4), 0.85);
            cairo_fill(cr);
        }
        cairo_reset_clip(cr);
        const double capTop = cy - ry - 3.5;
        cairo_new_path(cr);
        cairo_move_to(cr, 12, capTop);
        cairo_curve_to(cr, 12, capTop - 4, 16, capTop - 4, 16.5, capTop - 8);
        Stroke(cr, {0.55, 0.42, 0.25}, 1, 1.8);
        // The spark cycles every three frames: its long points are 4.5, 5.5 and 6.5 pixels,
        // rotated by 0, 0.5 and 1 radian.
        const int spark = frame % 3;
        const double sparkX = 16.8, sparkY = capTop - 9;
        cairo_save(cr);
        cairo_translate(cr, sparkX, sparkY);
        cairo_rotate(cr, spark * 0.5);
        cairo_new_path(cr);
        for (int i = 0; i < 12; i++) {
            const double angle = M_PI * i / 6, r = (i % 2 == 0) ? 4.5 + spark : 1.5;
            cairo_line_to(cr, r * std::cos(angle), r * std::sin(angle));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.62, 0.1, 1);
        cairo_fill(cr);
        cairo_arc(cr, 0, 0, 2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 0.75, 1);
        cairo_fill(cr);
        cairo_restore(cr);
        Layer full = layer;
        CompositeCanvas(full, extras);
        // The tall drawing is split into its upper cell in row 7 and its lower cell in row 8. The
        // body alpha comes from layer, before the extras were composited, so the fuse and spark
        // stay out of the character mask.
        for (int half = 0; half < 2; half++) {
            Layer cellFull, cellBody;
            cellFull.Init(kCell, kCell);
            cellBody.Init(kCell, kCell);
            for (int y = 0; y < kCell; y++)
                for (int x = 0; x < kCell; x++) {
                    const size_t from = static_cast<size_t>(y + half * kCell) * kCell + x;
                    const size_t to = static_cast<size_t>(y) * kCell + x;
                    cellFull.pr[to] = full.pr[from];
                    cellFull.pg[to] = full.pg[from];
                    cellFull.pb[to] = full.pb[from];
                    cellFull.a[to] = full.a[from];
                    cellBody.a[to] = layer.a[from];
                }
            sheet.Store(frame, 7 + half, cellFull, cellBody);
        }
    }
}

// Soot left on candies around a bomb: darkest on the side that faced it.
void DrawScorch(Sheet& sheet)
{
    // Each place puts a scorch picture in its column of row 7, with its alpha in row 8 below. dx
    // and dy are the candy's offset in cells from the bomb. The masks are not touched.
    struct Place {
        int picture, dx, dy;
    };
    const Place places[9] = {{6, -1, -2}, {7, 1, -2}, {8, -1, -1}, {9, 1, -1}, {10, -1, 0},
                             {11, 1, 0},  {12, -1, 1}, {14, 1, 1}, {13, 0, 2}};
    for (const Place& place : places) {
        // The blast centre lies on the line between the bomb's two halves.
        double towardX = -24.0 * place.dx, towardY = -(24.0 * place.dy + 12);
        const double length = std::hypot(towardX, towardY);
        towardX /= length;
        towardY /= length;
        for (int y = 0; y < kCell; y++)
            for (int x = 0; x < kCell; x++) {
                // u measures position along the direction to the bomb in half-cell units, about -1
                // at the far edge and +1 at the near one. Soot ramps up from u -0.7 to 0.7 and is
                // varied by the grain, which is offset by picture number so each scorch differs.
                // Embers glow only on the near side and only where the grain passes 0.62.
                const double u = ((x - 11.5) * towardX + (y - 11.5) * towardY) / 12.0;
                const double grain = Fractal(x * 0.35 + place.picture * 7, y * 0.35, 77, 3);
                const double soot = Clamp01((u + 0.7) / 1.4) * (0.45 + 0.75 * grain);
                const double ember = Clamp01((grain - 0.62) * 6) * Clamp01(u);
                const Rgb colour = Mix(FromHex(0x1a110c), FromHex(0xff7a1e), ember);
                const int sx = place.picture * kCell + x, sy = 7 * kCell + y;
                sheet.image.Set(sx, sy, colour);
                const double a = Clamp01(soot * 0.95);
                sheet.image.Set(sx, sy + kCell, {a, a * 0.96, a * 0.92});
            }
    }
}

// A garbage candy: a see-through sugar cube, squarer than any candy.
struct Glass {
    // Both start white: in StoreGlass, white alpha keeps the background and white colour marks
    // nothing drawn, so an empty Glass is invisible.
    std::vector<Rgb> colour, alpha;
    Glass() : colour(kCell * kCell, Rgb{1, 1, 1}), alpha(kCell * kCell, Rgb{1, 1, 1}) {}
};

void AddCube(Glass& glass, double cx, double cy, double half, double fade, double shine)
{
    for (int y = 0; y < kCell; y++)
        for (int x = 0; x < kCell; x++) {
            int inside = 0;
            double depthSum = 0;
            // Sixteen samples on a 4 by 4 grid per pixel give the coverage and the mean depth
            // inside the cube. A pixel that no sample falls in keeps its previous values; any
            // other pixel is overwritten, not blended.
            for (int s = 0; s < 16; s++) {
                const double px = x + (s % 4 + 0.5) / 4, py = y + (s / 4 + 0.5) / 4;
                const double d = RoundBox(px - cx, py - cy, half, half * 0.42);
                if (d < 0) {
                    inside++;
                    depthSum += -d;
                }
            }
            if (inside == 0)
                continue;
            const double coverage = inside / 16.0, depth = depthSum / inside;
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            // edge ramps from 0 at the outline to 1 at 1.6 pixels deep. bevel starts at 0.22 of
            // the half-size and reaches 1 after 1.2 more pixels, so the bevel band is where edge
            // is full but bevel is not.
            const double edge = Clamp01(depth / 1.6);
            const double bevel = Clamp01((depth - half * 0.22) / 1.2);
            // Glass body: mostly background, edges and the bevel catch light.
            double keep = 0.62 + 0.3 * fade;
            Rgb tint = Mix(FromHex(0xe6ecff), FromHex(0xb8c4ea), Clamp01((px + py) / (2 * half) * 0.5 + 0.5));
            if (bevel < 1 && edge >= 1) {
                keep -= 0.18 * (1 - fade);
                tint = Mix(tint, {1, 1, 1}, 0.5);
            }
            // The glint is a round highlight toward the upper left, centred 0.45 of the half-size
            // from the middle on each axis, with a radius of 0.35 of it.
            const double glint = Clamp01(1 - std::hypot(px + half * 0.45, py + half * 0.45) / (half * 0.35));
            keep -= glint * 0.5 * (1 - fade);
            tint = Mix(tint, {1, 1, 1}, glint);
            // A negative shine turns the diagonal band off. Otherwise shine places the band on a
            // scale from -1 at the upper-left corner to 1 at the lower-right one.
            if (shine >= 0) {
                const double band = std::fabs((px + py) / (2 * half) - shine);
                const double s = Clamp01(1 - band * 4);
                keep -= s * 0.3;
                tint = Mix(tint, {1, 1, 1}, s);
            }
            const Rgb outline = FromHex(0x4a5078);
            const double outlineKeep = 0.12 + 0.7 * fade;
            // Toward the outline, both keep and tint slide to the outline's values, which they
            // reach at edge 0.
            keep = outlineKeep + (keep - outlineKeep) * edge;
            tint = Mix(outline, tint, edge);
            keep = Clamp01(keep);
            const size_t i = static_cast<size_t>(y) * kCell + x;
            glass.colour[i] = tint;
            // Blue passes a little less than red and green: a cool glass tint.
            const double k = 1 - coverage * (1 - keep);
            glass.alpha[i] = {Clamp01(k + 0.02 * coverage), Clamp01(k + 0.01 * coverage), Clamp01(k - 0.04 * coverage)};
        }
}

void DrawGarbage(Sheet& sheet)
{
    // The four whole-cube frames go in columns 0 to 3, with fade 0, 0.27, 0.54 and 0.81. Frame 0
    // has no shine band; after it the band sits at -0.3, 0.3 and 0.9.
    for (int frame = 0; frame < 4; frame++) {
        Glass glass;
        AddCube(glass, 12, 12, 10, frame * 0.27, frame == 0 ? -1 : -0.9 + frame * 0.6);
        sheet.StoreGlass(frame, 9, glass.colour, glass.alpha);
    }
    // The monitor's remainders, two cells wide: one small cube per candy.
    for (int remainder = 1; remainder <= 5; remainder++) {
        Glass halves[2];
        // The cubes are 9.2 apart and centred on x 24, the seam between the two cells; three cubes
        // give centres 14.8, 24 and 33.2. Each cube is drawn into both halves, shifted left by 24
        // for the right-hand one, so a cube that crosses the seam is split between the two cells.
        const double spacing = 9.2, first = 24 - (remainder - 1) * spacing / 2;
        for (int k = 0; k < remainder; k++) {
            const double cx = first + k * spacing;
            for (int half = 0; half < 2; half++)
                AddCube(halves[half], cx - 24 * half, 12, 4.1, 0, -1);
        }
        // Remainder r takes columns 2r + 6 and 2r + 7, so remainders 1 to 5 fill columns 8 to 17.
        for (int half = 0; half < 2; half++)
            sheet.StoreGlass(2 * remainder + 6 + half, 9, halves[half].colour, halves[half].alpha);
    }
    const double shard[4] = {7, 5.5, 4, 2.5};
    // The shards go to columns 19 to 22, fading more as they shrink.
    for (int k = 0; k < 4; k++) {
        Glass glass;
        AddCube(glass, 12, 12, shard[k], k * 0.15, -1);
        sheet.StoreGlass(19 + k, 9, glass.colour, glass.alpha);
    }
}

// End stops of the difficulty chooser: green (easy side) and red (hard side).
void DrawChooserMarkers(Sheet& sheet)
{
    // The markers take columns 25 and 26 of row 9, with their alpha in row 10.
    for (int side = 0; side < 2; side++) {
        const int column = 25 + side;
        auto field = [](double px, double py) { return RoundBox(px - 12, py - 12, 10, 4.5); };
        Lighting light;
        light.base = side == 0 ? FromHex(0x3ccf5a) : FromHex(0xf03a4a);
        light.outline = Scale(light.base, 0.3);
        Layer body;
        body.Init(kCell, kCell);
        ShadeField(body, field, light);
        Canvas extras(kCell, kCell);
        cairo_t* cr = extras.cr();
        const double dir = side == 0 ? 1 : -1;  // chevrons point into the board
        for (int k = 0; k < 2; k++) {
            // Two chevrons 6 pixels apart: at x 8 and 14, pointing right, for the green marker,
            // and at 16 and 10, pointing left, for the red one.
            const double x = 12 - dir * 4 + dir * k * 6;
            cairo_new_path(cr);
            cairo_move_to(cr, x - dir * 2.5, 6.5);
            cairo_line_to(cr, x + dir * 2.5, 12);
            cairo_line_to(cr, x - dir * 2.5, 17.5);
            cairo_set_line_width(cr, 2.4);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_stroke(cr);
        }
        Layer full = body;
        CompositeCanvas(full, extras);
        sheet.Store(column, 9, full, body);
        // Drawn opaque through the mask; the alpha row says "image only".
        for (int y = 0; y < kCell; y++)
            for (int x = 0; x < kCell; x++)
                if (sheet.mask.At(column * kCell + x, 9 * kCell + y) == 0) {
                    // Only pixels that Store has just marked as shown get a black alpha and mask
                    // entries in row 10, the same way StoreGlass marks its alpha row.
                    sheet.image.Set(column * kCell + x, 10 * kCell + y, {0, 0, 0});
                    sheet.mask.At(column * kCell + x, 10 * kCell + y) = 0;
                    sheet.charMask.At(column * kCell + x, 10 * kCell + y) = 0;
                }
    }
}

// Each drawing writes only its own cells (candies in rows 0 to 6, bomb and scorch in rows 7 and 8,
// garbage and markers in rows 9 and 10), so the order of the calls does not change the sheet. The
// three images are saved only once all drawing is done.
void GenerateSheet()
{
    Sheet sheet;
    for (int colour = 1; colour <= 7; colour++)
        DrawCandyRow(sheet, colour);
    DrawBomb(sheet);
    DrawScorch(sheet);
    DrawGarbage(sheet);
    DrawChooserMarkers(sheet);
    SaveRgb(kCandySheetPicture, sheet.image);
    SaveGrey(kCandyMaskPicture, sheet.mask);
    SaveGrey(kCandyCharMaskPicture, sheet.charMask);
}

// Fourteen 72 x 72 frames: flash, fireball, shock ring, sparks, smoke.
void GenerateBlast()
{
    // The 14 frames are stacked vertically into a 72 by 1008 image. A second image holds one minus
    // the opacity, so white keeps the background.
    const int size = 72, frames = 14;
    RgbImage image(size, size * frames), alpha(size, size * frames);
    for (int f = 0; f < frames; f++) {
        // t runs from 0 to 1 over the frames. The fireball grows with its square root, from 12 to
        // 34 pixels, fastest early on, while the shock ring grows evenly from 10 to 40.
        const double t = f / 13.0;
        const double fireRadius = 12 + 22 * std::sqrt(t);
        const double ringRadius = 10 + 30 * t;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                const double dx = x + 0.5 - 36, dy = y + 0.5 - 36, r = std::hypot(dx, dy);
                const double angle = std::atan2(dy, dx);
                const double wobble = Fractal(std::cos(angle) * 2.5 + 10, std::sin(angle) * 2.5 + t * 3, 5, 3);
                // heat is 1 at the centre and reaches 0 at the fire's edge, whose radius is scaled
                // by noise taken around the circle and drifting with t, so the outline is ragged.
                const double heat = 1 - r / (fireRadius * (0.8 + 0.45 * wobble));
                const double swirl = Fractal(dx * 0.12 + f * 0.4, dy * 0.12, 9, 3);
                double temperature = Clamp01(heat * 1.6) * (1.15 - t) * (0.75 + 0.5 * swirl);
                // The colour steps from dark through red, orange and yellow to white as the
                // temperature passes 0.2, 0.45 and 0.75.
                Rgb fire = temperature > 0.75   ? Mix(FromHex(0xffe680), FromHex(0xffffff), (temperature - 0.75) * 4)
                           : temperature > 0.45 ? Mix(FromHex(0xff8a1e), FromHex(0xffe680), (temperature - 0.45) / 0.3)
                           : temperature > 0.2  ? Mix(FromHex(0xb8231a), FromHex(0xff8a1e), (temperature - 0.2) / 0.25)
                                                : Mix(FromHex(0x4a3a36), FromHex(0xb8231a), temperature / 0.2);
                // Smoke takes over the cooler parts from t 0.3 to 0.9, and the fire fades out from
                // t 0.62. In the last frame t is 1, so fire, ring and sparks are all zero and the
                // frame is empty.
                const double smokiness = Clamp01((t - 0.3) / 0.6);
                fire = Mix(fire, Mix(FromHex(0x6a6068), FromHex(0x3a3438), swirl), smokiness * (1 - temperature));
                double opacity = Clamp01(heat * 3) * (1 - Clamp01((t - 0.62) / 0.38)) * (0.7 + 0.3 * swirl);
                // Frame 0 is only a flash: a disc that fades out by radius 18, coloured from
                // yellow to white within radius 12.
                if (f == 0)
                    opacity = Clamp01((1 - r / 18) * 2.5);
                // The shock ring runs ahead of the fire and fades out.
                const double ring = std::exp(-std::pow((r - ringRadius) / 2.2, 2)) * (1 - t) * (f > 0 ? 0.85 : 0);
                // The ring is a band about 2.2 pixels wide and is off in frame 0. Its weight in
                // the colour mix is its share of the combined opacity.
                if (ring > 0.01) {
                    fire = Mix(fire, FromHex(0xfff4c8), ring / (ring + opacity + 1e-6));
                    opacity = std::max(opacity, ring);
                }
                // Sparks flung outwards along fixed directions.
                for (int s = 0; s < 12; s++) {
                    // The generator is reseeded for each spark inside the pixel loop, so spark s
                    // has the same angle and speed at every pixel and in every frame. It moves
                    // only with t, falls by 10 t squared, and shows from frame 2 on.
                    Random rng(900 + s);
                    const double a = rng.Range(0, 2 * M_PI), speed = rng.Range(18, 34);
                    const double sx = 36 + std::cos(a) * speed * std::sqrt(t) * 1.1;
                    const double syy = 36 + std::sin(a) * speed * std::sqrt(t) * 1.1 + 10 * t * t;
                    const double d = std::hypot(x + 0.5 - sx, y + 0.5 - syy);
                    const double spark = Clamp01(1.6 - d) * (1 - t) * (f > 1 ? 1 : 0);
                    if (spark > 0) {
                        fire = Mix(fire, FromHex(0xffd060), spark);
                        opacity = std::max(opacity, spark);
                    }
                }
                if (f == 0)
                    fire = Mix(FromHex(0xffc040), FromHex(0xffffff), Clamp01(1 - r / 12));
                opacity = Clamp01(opacity);
                const int py = f * size + y;
                // Nearly clear pixels are written as pure background, white in both images.
                if (opacity < 0.02) {
                    image.Set(x, py, {1, 1, 1});
                    alpha.Set(x, py, {1, 1, 1});
                } else {
                    image.Set(x, py, fire);
                    alpha.Set(x, py, {1 - opacity, 1 - opacity, 1 - opacity});
                }
            }
    }
    SaveRgb(kBlastPicture, image);
    SaveRgb(kBlastAlphaPicture, alpha);
}

// The game's emblem: one candy with its symbol, drawn on a 32-pixel
// grid and scaled, so every size shows the same candy.
Layer Emblem(int size)
{
    // The geometry is given on a 32-unit grid (centre 16, radius 14.5) and scaled: the shading
    // takes the scale directly and the symbol gets it through the cairo transform. Candy colour 4
    // is used for both.
    const double scale = size / 32.0;
    Layer body;
    body.Init(size, size);
    ShadeField(body, CandyField(16, 16, 14.5, 0), CandyLighting(4), scale);
    Canvas extras(size, size);
    cairo_scale(extras.cr(), scale, scale);
    EmbossSymbol(extras, 4, 16, 16.8, 6.8, Mix(CandyColor(4), {1, 1, 1}, 0.7), 1.0);
    CompositeCanvas(body, extras);
    return body;
}

void GenerateIcon()
{
    const int size = 32;
    // The 32-pixel emblem becomes the window icon and its mask, using the same 0.5 alpha cut-off
    // as the candy sheet.
    const Layer body = Emblem(size);
    RgbImage image(size, size);
    GreyImage mask(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const size_t i = static_cast<size_t>(y) * size + x;
            if (body.a[i] >= 0.5) {
                image.Set(x, y, Unpremultiplied(body, i));
                mask.At(x, y) = 0;
            }
        }
    SaveRgb(kWindowIconPicture, image);
    SaveGrey(kWindowIconMaskPicture, mask);
}

}  // namespace

void GenerateCandyPictures()
{
    // The candy sheet, then the blast frames, then the window icon; each saves its own pictures.
    GenerateSheet();
    GenerateBlast();
    GenerateIcon();
}

void GenerateDesktopIcons(const std::string& themeFolder)
{
    // Writes one PNG for each size in kDesktopIconSizes, keeping full alpha, in a
    // <size>x<size>/apps folder of the theme. create_directories makes any missing folders and
    // throws if it cannot.
    for (const int size : kDesktopIconSizes) {
        const Layer emblem = Emblem(size);
        RgbaImage image(size, size);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                const size_t i = static_cast<size_t>(y) * size + x;
                image.Set(x, y, Unpremultiplied(emblem, i), emblem.a[i]);
            }
        const std::string folder = themeFolder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        WritePngRgba(folder + "/sugarquake.png", image);
    }
}

}  // namespace pictures
