// Pixel buffers, canvases, fonts and noise shared by every picture group.
#include <cairo-ft.h>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdexcept>

#include "pictures_common.h"

namespace pictures {

double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

namespace {

double ToLinear(double v)
{
    // sRGB decode: linear segment up to 0.04045, then the 2.4 power curve.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double FromLinear(double v)
{
    // Inverse sRGB encode, matching ToLinear.
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace

double Luminance(const uint8_t* pixel)
{
    // Relative luminance with Rec. 709 weights on linearised channels; pixel points at three RGB
    // bytes.
    return 0.2126 * ToLinear(pixel[0] / 255.0) + 0.7152 * ToLinear(pixel[1] / 255.0) +
           0.0722 * ToLinear(pixel[2] / 255.0);
}

double MeanLuminance(const RgbImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++)
            sum += Luminance(image.At(x, y));
    return sum / (static_cast<double>(image.w) * image.h);
}

void FitMeanLuminance(RgbImage* image, double least, double most)
{
    const double mean = MeanLuminance(*image);
    if (mean <= 0 || (mean >= least && mean <= most))
        return;
    const double k = (mean < least ? least : most) / mean;
    for (uint8_t& channel : image->px)
        channel = static_cast<uint8_t>(std::lround(255 * Clamp01(FromLinear(ToLinear(channel / 255.0) * k))));
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate past a or b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}

Rgb FromHex(uint32_t hex)
{
    // Reads 0xRRGGBB; the top byte is ignored.
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

static uint8_t ToByte(double v)
{
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0));
}

RgbImage::RgbImage(int width, int height, uint8_t r, uint8_t g, uint8_t b) : w(width), h(height)
{
    // Interleaved RGB, three bytes per pixel, rows of w pixels with no padding.
    px.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    }
}

void RgbImage::Set(int x, int y, Rgb c)
{
    uint8_t* p = At(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
}

RgbaImage::RgbaImage(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0)
{
}

// Colour and alpha are stored as given, not premultiplied.
void RgbaImage::Set(int x, int y, Rgb c, double alpha)
{
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(alpha);
}

void RgbImage::Paste(const RgbImage& src, int x, int y)
{
    for (int row = 0; row < src.h; row++)
        for (int col = 0; col < src.w; col++) {
            const int tx = x + col, ty = y + row;
            // Pixels of src that fall outside this image are skipped, so partly or wholly
            // off-image offsets are allowed.
            if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                continue;
            const uint8_t* s = src.At(col, row);
            uint8_t* d = At(tx, ty);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
}

GreyImage::GreyImage(int width, int height, uint8_t value) : w(width), h(height)
{
    px.assign(static_cast<size_t>(w) * h, value);
}

// The canvas owns its surface and context and destroys both in the destructor; a new image surface
// starts transparent.
Canvas::Canvas(int width, int height) : w_(width), h_(height)
{
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

RgbImage Canvas::ToRgb(Rgb background) const
{
    // Flushing writes pending drawing into the bytes read below.
    cairo_surface_flush(surface_);
    RgbImage out(w_, h_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const double br = background.r * 255, bg = background.g * 255, bb = background.b * 255;
    for (int y = 0; y < h_; y++) {
        // Rows are stepped by stride, which may be wider than w * 4 bytes.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; x++) {
            const uint32_t p = row[x];
            const double a = (p >> 24) / 255.0;
            uint8_t* d = out.At(x, y);
            // The channels are premultiplied, so adding background * (1 - a) is source-over onto
            // the background. min caps rounding overshoot at 255. Example: half-transparent red
            // (128, 0, 0, alpha 128) over white gives 128 + 127 = 255 red and 127 green.
            d[0] = static_cast<uint8_t>(std::lround(std::min(255.0, ((p >> 16) & 0xFF) + br * (1 - a))));
            d[1] = static_cast<uint8_t>(std::lround(std::min(255.0, ((p >> 8) & 0xFF) + bg * (1 - a))));
            d[2] = static_cast<uint8_t>(std::lround(std::min(255.0, (p & 0xFF) + bb * (1 - a))));
        }
    }
    return out;
}

std::vector<double> Canvas::Alpha() const
{
    cairo_surface_flush(surface_);
    std::vector<double> out(static_cast<size_t>(w_) * h_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; x++)
            out[static_cast<size_t>(y) * w_ + x] = (row[x] >> 24) / 255.0;
    }
    return out;
}

// Fonts ---------------------------------------------------------------------

namespace {

// Entries follow FontId order, which FontFace uses to index this array.
const char* const kFontFiles[kFontCount] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                                            "DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Oblique.ttf"};

// The FreeType library and each face are created on first use and kept in function statics, so
// later calls return the cached face. Throws if FreeType fails to start or the font file cannot be
// opened.
cairo_font_face_t* FontFace(FontId font)
{
    static FT_Library library = nullptr;
    static cairo_font_face_t* faces[kFontCount] = {};
    if (faces[font] != nullptr)
        return faces[font];
    if (library == nullptr && FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType failed to start");
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + kFontFiles[font];
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        throw std::runtime_error("missing font " + path + " (install fonts-dejavu-core)");
    faces[font] = cairo_ft_font_face_create_for_ft_face(face, 0);
    return faces[font];
}

}  // namespace

// Greyscale antialiasing with hinting and metric hinting off, so advances follow the outlines at
// any size.
void UseFont(cairo_t* cr, FontId font, double size)
{
    cairo_set_font_face(cr, FontFace(font));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance width, not the inked extent; it depends on the current font, so set the font
    // with UseFont first.
    return extents.x_advance;
}

// Mode shared by every text call in the process: set by DrawTextAs, read by TextAt and
// OutlinedText, and kept until changed.
static TextInk s_textInk = TextInk::kAsShown;

void DrawTextAs(TextInk ink)
{
    s_textInk = ink;
}

// y is the baseline. kSolid turns antialiasing off for this call only, copying the current options
// first so the others survive; save and restore undo it.
void TextAt(cairo_t* cr, double x, double y, const std::string& text)
{
    if (s_textInk == TextInk::kLeftOut)
        return;
    cairo_save(cr);
    if (s_textInk == TextInk::kSolid) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_get_font_options(cr, options);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void TextCentered(cairo_t* cr, double x, double y, const std::string& text)
{
    TextAt(cr, x - TextWidth(cr, text) / 2, y, text);
}

void OutlinedText(cairo_t* cr, double x, double y, const std::string& text, Rgb fill, Rgb outline,
                  double outlineWidth, bool centered)
{
    // The outline is stroked at twice outlineWidth because half the stroke lies inside the glyphs,
    // under the fill. With kLeftOut the outline is still drawn but the fill is dropped and the
    // path cleared.
    const double left = centered ? x - TextWidth(cr, text) / 2 : x;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outlineWidth * 2);
    SetColor(cr, outline);
    cairo_stroke_preserve(cr);
    SetColor(cr, fill);
    if (s_textInk == TextInk::kSolid)
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (s_textInk == TextInk::kLeftOut)
        cairo_new_path(cr);
    else
        cairo_fill(cr);
    cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A new sub-path avoids a line from any current point. The quarter arcs run clockwise from the
    // top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<Corner> corners)
{
    // Needs at least one corner, because the first is read unconditionally.
    const Corner* corner = corners.begin();
    cairo_move_to(cr, corner->x, corner->y);
    for (++corner; corner != corners.end(); ++corner)
        cairo_line_to(cr, corner->x, corner->y);
    cairo_close_path(cr);
}

// Takes ownership of pattern and destroys it after the fill; cairo_set_source holds its own
// reference. The path is kept for a following stroke.
void FillPreserveShaded(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<ColourStop> stops)
{
    for (const ColourStop& stop : stops)
        cairo_pattern_add_color_stop_rgb(pattern, stop.offset, stop.colour.r, stop.colour.g, stop.colour.b);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

void Stroke(cairo_t* cr, Rgb colour, double alpha, double width)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void RoundStroke(cairo_t* cr, double width)
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void SetColor(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Randomness -----------------------------------------------------------------

uint32_t Random::Next()
{
    // xorshift32; a state of zero would stay zero forever.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

static double Lattice(int x, int y, uint32_t seed)
{
    // Hashes the integer cell and seed with unsigned wraparound and keeps the low 24 bits, mapped
    // to the range 0 to 1.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0;
}

// Value noise: the four surrounding lattice values are blended with smoothstep weights. floor
// keeps cells correct for negative coordinates.
static double Noise(double x, double y, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave doubles the frequency (times 2.03), halves the weight and shifts the seed. Dividing
// by the total weight keeps the result between 0 and 1; three octaves weigh 0.5, 0.25 and 0.125,
// totalling 0.875.
double Fractal(double x, double y, uint32_t seed, int octaves)
{
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += Noise(x, y, seed + i * 101) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

}  // namespace pictures
