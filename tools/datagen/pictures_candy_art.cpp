// The candy look shared by the sheet and every screen that shows candies:
// a jelly ball lit as a height field, with a symbol per colour so the seven
// colours differ in shape as well as hue.
#include <cmath>

#include "pictures_candy_art.h"

namespace pictures {

Rgb CandyColor(int colour)
{
    static const uint32_t kColours[8] = {0x808080, 0x2f86ff, 0x35c24a, 0x9a4ae6, 0xf0304a,
                                         0xffd028, 0xff8a1c, 0xff74c8};
    // Colour numbers 1 to 7 pick their own table entry; any other value, including 0 and
    // negatives, falls back to entry 0, so the lookup never reads outside the table.
    return FromHex(kColours[colour < 1 || colour > 7 ? 0 : colour]);
}

// Traces a closed star with `points` tips by switching between the outer and inner radius every
// pi/points radians; turn rotates the star, and the minus pi/2 puts the first tip straight up,
// since y grows downward in cairo. For points = 5 the loop places 10 vertices 36 degrees apart.
static void StarPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn)
{
    for (int i = 0; i < points * 2; i++) {
        const double angle = turn + M_PI * i / points - M_PI / 2;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
        else
            cairo_line_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Clears the current path and adds the symbol for the colour, sized by r around (x, y). Colours 1
// to 6 have their own shapes and any other value draws the plus. Nothing is filled here: the
// caller sets the source and fills.
void CandySymbolPath(cairo_t* cr, int colour, double x, double y, double r)
{
    cairo_new_path(cr);
    switch (colour) {
    case 1:  // dot
        cairo_arc(cr, x, y, r * 0.62, 0, 2 * M_PI);
        break;
    case 2:  // triangle
        Polygon(cr, {{x, y - r * 0.85}, {x + r * 0.82, y + r * 0.6}, {x - r * 0.82, y + r * 0.6}});
        break;
    case 3:  // diamond
        Polygon(cr, {{x, y - r * 0.9}, {x + r * 0.62, y}, {x, y + r * 0.9}, {x - r * 0.62, y}});
        break;
    case 4:  // heart
        cairo_move_to(cr, x, y + r * 0.8);
        cairo_curve_to(cr, x - r * 1.1, y, x - r * 0.75, y - r * 0.95, x, y - r * 0.35);
        cairo_curve_to(cr, x + r * 0.75, y - r * 0.95, x + r * 1.1, y, x, y + r * 0.8);
        cairo_close_path(cr);
        break;
    case 5:  // star
        // The star's centre sits 0.05 r lower than the other symbols.
        StarPath(cr, x, y + r * 0.05, r * 0.92, r * 0.4, 5, 0);
        break;
    case 6:  // square
        cairo_rectangle(cr, x - r * 0.55, y - r * 0.55, r * 1.1, r * 1.1);
        break;
    default:  // plus
        // Both rectangles wind the same way, so under cairo's default nonzero fill rule the
        // overlap in the middle stays filled.
        cairo_rectangle(cr, x - r * 0.22, y - r * 0.78, r * 0.44, r * 1.56);
        cairo_rectangle(cr, x - r * 0.78, y - r * 0.22, r * 1.56, r * 0.44);
        break;
    }
}

// Polynomial smooth minimum. h is 1 when a is at least k below b and 0 when b is at least k below
// a, which gives the plain minimum. Closer than k, the result dips below both values, rounding the
// crease where two shapes meet. Example: a = b = 0 and k = 3.5 give h = 0.5 and a result of
// -0.875.
double SmoothMin(double a, double b, double k)
{
    const double h = Clamp01(0.5 + 0.5 * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// Signed distance to a capsule of radius r around the segment a-b. h is p's projection onto the
// segment, clamped to its ends. a and b must differ, because the denominator is the squared
// segment length.
static double Capsule(double px, double py, double ax, double ay, double bx, double by, double r)
{
    const double pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const double h = Clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
    return std::hypot(pax - bax * h, pay - bay * h) - r;
}

// Signed distance to a square centred on the origin with half side `half` and corners rounded by
// `corner`. Outside, it is the Euclidean distance past the shrunk square; inside, it is the larger
// of qx and qy, which is negative. Example: (half, 0) with corner 0 gives 0, on the edge.
double RoundBox(double px, double py, double half, double corner)
{
    const double qx = std::fabs(px) - half + corner, qy = std::fabs(py) - half + corner;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
}

void Layer::Init(int width, int height)
{
    w = width;
    h = height;
    // Every plane starts at zero, so any pixel that is never written stays fully transparent.
    pr.assign(static_cast<size_t>(w) * h, 0);
    pg = pr;
    pb = pr;
    a = pr;
}

// Per pixel: counts the subsamples inside the field to get coverage, then lights the pixel centre
// as a height field. scale is pixels per field unit.
void ShadeField(Layer& out, const Field& field, const Lighting& light, double scale)
{
    // Step, in field units, for the central differences that estimate the slope.
    const double e = 0.35;
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            const double cx = (x + 0.5) / scale, cy = (y + 0.5) / scale;
            // Coverage from a 4 x 4 grid of samples.
            int inside = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    if (field((x + (sx + 0.5) / 4) / scale, (y + (sy + 0.5) / 4) / scale) < 0)
                        inside++;
            // Fully outside pixels keep the zeros from Init, so out must be initialised to this
            // size first.
            if (inside == 0)
                continue;
            const double coverage = inside / 16.0;
            // Circular-arc profile: height rises from 0 at the edge to dome at depth dome and
            // stays flat deeper in. Example: dome 9 and t 4.5 give sqrt(4.5 * 13.5) ≈ 7.79.
            auto height = [&](double px, double py) {
                const double t = std::max(0.0, -field(px, py));
                const double k = light.dome;
                return t < k ? std::sqrt(t * (2 * k - t)) : k;
            };
            const double depth = std::max(0.0, -field(cx, cy));
            // The normal tilts against the slope, softened by 0.9 and then normalised.
            const double dx = (height(cx + e, cy) - height(cx - e, cy)) / (2 * e);
            const double dy = (height(cx, cy + e) - height(cx, cy - e)) / (2 * e);
            double nx = -dx * 0.9, ny = -dy * 0.9, nz = 1;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl;
            ny /= nl;
            nz /= nl;
            const double lx = -0.45, ly = -0.62, lz = 0.64;  // light from the upper left
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            // Blinn half vector between the light and the viewer at (0, 0, 1).
            double hx = lx, hy = ly, hz = lz + 1;
            const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            hx /= hl;
            hy /= hl;
            hz /= hl;
            const double spec = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), light.shininess);
            // Light scattered inside the jelly comes back out on the shadow side.
            const double back = std::pow(std::max(0.0, nx * 0.5 + ny * 0.6 + nz * 0.3), 3.0);
            const Rgb base = light.base;
            // Diffuse scales base from 0.32 up to 1.10; values above 1 are clamped only at the
            // output.
            Rgb c = Scale(base, 0.32 + 0.78 * diffuse);
            c = Mix(c, Mix(base, {1, 1, 1}, 0.35), back * 0.45);
            // rim runs from 0 at the edge to 1 at outlineWidth deep. The smoothstep blends the
            // outline colour into the shaded colour. Example: outlineWidth 1.4 and depth 0.7 give
            // rim 0.5, so the pixel is half outline.
            const double rim = Clamp01(depth / light.outlineWidth);
            c = Mix(light.outline, c, rim * rim * (3 - 2 * rim));
            c = Mix(c, {1, 1, 1}, Clamp01(spec * light.gloss));
            // whiten comes last, so it also lightens the highlight and the rim.
            c = Mix(c, {1, 1, 1}, light.whiten);
            const size_t i = static_cast<size_t>(y) * out.w + x;
            // Stored premultiplied by coverage, as Layer's channels are defined.
            out.pr[i] = Clamp01(c.r) * coverage;
            out.pg[i] = Clamp01(c.g) * coverage;
            out.pb[i] = Clamp01(c.b) * coverage;
            out.a[i] = coverage;
        }
}

// Source-over compositing on premultiplied values. Because cairo keeps premultiplied bytes, ToRgb
// on a black background returns them unchanged, so adding layer * (1 - oa) is correct. The canvas
// must have the layer's size, since both are indexed with layer.w.
void CompositeCanvas(Layer& layer, const Canvas& canvas)
{
    const RgbImage premultiplied = canvas.ToRgb({0, 0, 0});
    const std::vector<double> alpha = canvas.Alpha();
    for (int y = 0; y < layer.h; y++)
        for (int x = 0; x < layer.w; x++) {
            const size_t i = static_cast<size_t>(y) * layer.w + x;
            const double oa = alpha[i];
            if (oa <= 0)
                continue;
            const uint8_t* p = premultiplied.At(x, y);
            layer.pr[i] = p[0] / 255.0 + layer.pr[i] * (1 - oa);
            layer.pg[i] = p[1] / 255.0 + layer.pg[i] * (1 - oa);
            layer.pb[i] = p[2] / 255.0 + layer.pb[i] * (1 - oa);
            layer.a[i] = oa + layer.a[i] * (1 - oa);
        }
}

// Divides coverage back out; empty pixels give white rather than dividing by zero.
Rgb Unpremultiplied(const Layer& layer, size_t i)
{
    const double a = layer.a[i];
    if (a <= 0)
        return {1, 1, 1};
    return {Clamp01(layer.pr[i] / a), Clamp01(layer.pg[i] / a), Clamp01(layer.pb[i] / a)};
}

// Fills a black shadow offset 0.14 r down-right at 35% of strength, then the symbol in ink at 85%
// on top. The ink covers the shadow except along the offset edge.
void EmbossSymbol(Canvas& canvas, int colour, double x, double y, double r, Rgb ink, double strength)
{
    cairo_t* cr = canvas.cr();
    CandySymbolPath(cr, colour, x + r * 0.14, y + r * 0.14, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * strength);
    cairo_fill(cr);
    CandySymbolPath(cr, colour, x, y, r);
    SetColor(cr, ink, 0.85 * strength);
    cairo_fill(cr);
}

CandyField::CandyField(double centreX, double centreY, double radius, int joins, double scaleX, double scaleY)
    : cx(centreX), cy(centreY), r(radius), joinBits(joins), sx(scaleX), sy(scaleY)
{
}

double CandyField::operator()(double px, double py) const
{
    // Works in the unscaled frame, where a neighbour's centre is 24 units away along each joined
    // side.
    const double u = (px - cx) / sx, v = (py - cy) / sy;
    double d = std::hypot(u, v) - r;
    // Sides 0 to 3 point up, right, down and left (y down), matching the join bits. Example:
    // joinBits 5 joins up and down.
    static const int kDirX[4] = {0, 1, 0, -1}, kDirY[4] = {-1, 0, 1, 0};
    for (int side = 0; side < 4; side++) {
        if ((joinBits & (1 << side)) == 0)
            continue;
        const double nx = kDirX[side] * 24.0, ny = kDirY[side] * 24.0;
        const double bridge = Capsule(u, v, 0, 0, nx, ny, r * 0.62);
        // The neighbour's ball is included, so the shape matches across the seam from either cell.
        const double neighbour = std::hypot(u - nx, v - ny) - r;
        d = SmoothMin(d, std::min(bridge, neighbour), 3.5);
    }
    // Scaling back by the smaller factor keeps the distance from overstating the true one when sx
    // and sy differ.
    return d * std::min(sx, sy);
}

Lighting CandyLighting(int colour)
{
    Lighting light;
    light.base = CandyColor(colour);
    // All other lighting values keep the Lighting defaults; the outline is base at 30%.
    light.outline = Scale(light.base, 0.3);
    return light;
}

void PaintCandy(cairo_t* cr, int colour, double x, double y, double radius)
{
    // scale maps the 10.5-unit model radius onto radius, and the bitmap covers one 24-unit cell.
    // Example: radius 21 gives scale 2 and a 48-pixel square.
    const double scale = radius / 10.5;
    const int size = static_cast<int>(std::ceil(24 * scale));
    Layer layer;
    layer.Init(size, size);
    ShadeField(layer, CandyField(12, 12, 10.5, 0), CandyLighting(colour), scale);
    Canvas symbol(size, size);
    cairo_scale(symbol.cr(), scale, scale);
    // Symbol centre is 12.5, just below the ball centre; ink is the candy colour mixed 60% toward
    // white.
    EmbossSymbol(symbol, colour, 12, 12.5, 4.6, Mix(CandyColor(colour), {1, 1, 1}, 0.6), 1.0);
    CompositeCanvas(layer, symbol);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int py = 0; py < size; py++)
        for (int px = 0; px < size; px++) {
            const size_t i = static_cast<size_t>(py) * size + px;
            // Layer values are already premultiplied, as CAIRO_FORMAT_ARGB32 expects, so they pack
            // straight into a native 32-bit word.
            auto byte = [](double v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255)); };
            reinterpret_cast<uint32_t*>(data + py * stride)[px] =
                (byte(layer.a[i]) << 24) | (byte(layer.pr[i]) << 16) | (byte(layer.pg[i]) << 8) | byte(layer.pb[i]);
        }
    // cairo needs this after its data is written directly, before the surface is used as a source.
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    // Offsets by half the bitmap so the candy centres on (x, y); save and restore keep the source
    // change local.
    cairo_set_source_surface(cr, s, x - size / 2.0, y - size / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

}  // namespace pictures
