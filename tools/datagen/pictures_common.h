#pragma once
// Shared tools of the picture generator: pixel buffers, cairo canvases,
// TrueType fonts, deterministic noise and the writers of the numbered files.
#include <cairo.h>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pictures {

struct Rgb {
    double r, g, b;  // 0..1
};

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double k);
Rgb FromHex(uint32_t hex);
double Clamp01(double v);

// 24-bit colour picture, rows top to bottom, three bytes per pixel.
struct RgbImage {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    RgbImage() = default;
    RgbImage(int width, int height, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255);
    uint8_t* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
    const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
    void Set(int x, int y, Rgb c);
    void Paste(const RgbImage& src, int x, int y);
};

// 8-bit grey picture: 0 black, 255 white (masks and font strips).
struct GreyImage {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    GreyImage() = default;
    GreyImage(int width, int height, uint8_t value = 255);
    uint8_t& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    uint8_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// 32-bit colour picture with straight (not premultiplied) alpha, four bytes per pixel.
struct RgbaImage {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    RgbaImage(int width, int height);
    void Set(int x, int y, Rgb c, double alpha);
};

// A cairo ARGB canvas; pictures are painted on it and then flattened.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Flattens over an opaque background colour.
    RgbImage ToRgb(Rgb background = {0, 0, 0}) const;
    // Coverage of each pixel, 0..1.
    std::vector<double> Alpha() const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum FontId { kSans, kSansBold, kCondensed, kCondensedBold, kSansOblique, kFontCount };
// Selects a DejaVu face at a pixel size, with hinting off so output never
// depends on the rendering options of the machine.
void UseFont(cairo_t* cr, FontId font, double size);
double TextWidth(cairo_t* cr, const std::string& text);
// Draws text so that its baseline starts at (x, y); Centered centres on x.
void TextAt(cairo_t* cr, double x, double y, const std::string& text);
void TextCentered(cairo_t* cr, double x, double y, const std::string& text);
// Text with a soft dark outline and a fill, the way titles are lettered here.
void OutlinedText(cairo_t* cr, double x, double y, const std::string& text, Rgb fill, Rgb outline,
                  double outlineWidth, bool centered);
// How the pictures' text is drawn: as the game shows it, or for the tests
// that measure it against what lies behind it: left out (an outline stays,
// as the background its fill is seen on), or in solid, unsmoothed ink.
enum class TextInk { kAsShown, kLeftOut, kSolid };
void DrawTextAs(TextInk ink);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
struct Corner {
    double x, y;
};
// A closed outline through the corners, added to the current path.
void Polygon(cairo_t* cr, std::initializer_list<Corner> corners);
struct ColourStop {
    double offset;
    Rgb colour;
};
// Fills the current path with the gradient through the stops and keeps the
// path; the pattern is used up.
void FillPreserveShaded(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<ColourStop> stops);
// Strokes the current path in a colour, at a width.
void Stroke(cairo_t* cr, Rgb colour, double alpha, double width);
// Strokes the current path at a width with round ends and corners.
void RoundStroke(cairo_t* cr, double width);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Deterministic random numbers (a fixed-seed xorshift).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next();
    double Uniform() { return (Next() >> 8) / 16777216.0; }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// Smooth value noise in 0..1, summed over octaves.
double Fractal(double x, double y, uint32_t seed, int octaves);

// Output: every numbered picture goes through these so the contact sheet
// can show it afterwards.
void BeginOutput(const std::string& folder);
void SaveRgb(int number, const RgbImage& image);
void SaveGrey(int number, const GreyImage& image);
void SaveSplash(const RgbImage& image);
void WriteContactSheet();

// Low-level writers (png_writer.cpp). No time stamps, fixed settings.
void WritePngRgb(const std::string& path, const RgbImage& image);
void WritePngGrey(const std::string& path, const GreyImage& image);
void WritePngRgba(const std::string& path, const RgbaImage& image);
void WriteBmp(const std::string& path, const RgbImage& image);

// How clearly candies must stand out of the boards they are played on: the
// contrast ratio ((lighter + 0.05) / (darker + 0.05), of relative luminance)
// between a candy's body and a board's mean, and the least mean luminance of
// a board, so that no board reads as a hole in the screen.
constexpr double kCandyContrastFloor = 2.0;
constexpr double kBoardLuminanceFloor = 0.02;
// The darkest candy body's luminance (violet, about 0.17) allows a board mean
// up to 0.061 at the floor above; boards are drawn a little under that.
constexpr double kBoardLuminanceCeiling = 0.055;

// Relative luminance of a pixel of an RgbImage (0 black .. 1 white), and the
// mean of a whole picture.
double Luminance(const uint8_t* pixel);
double MeanLuminance(const RgbImage& image);
// Scales a picture's light, hue kept, so that its mean luminance lies
// between the two given bounds.
void FitMeanLuminance(RgbImage* image, double least, double most);

// The seven candy colours, used by every picture that shows candies.
Rgb CandyColor(int colour);  // 1..7
// Draws the symbol that tells colour `colour` apart without hue, centred at
// (x, y) with the given radius, as a path (the caller fills it).
void CandySymbolPath(cairo_t* cr, int colour, double x, double y, double radius);
// A glossy candy ball painted with cairo (for screens, not the sheet).
void PaintCandy(cairo_t* cr, int colour, double x, double y, double radius);

// An opponent's face (frame 0-14) scaled into a size x size square.
void PaintFace(cairo_t* cr, int set, int frame, double x, double y, double size);
// The game's name, lettered in candy colours on two lines, centred on x,
// with its top at y; scale 1 is about 240 x 105 pixels.
void PaintLogo(cairo_t* cr, double x, double y, double scale);

// The generators of each group of pictures.
void GenerateCandyPictures();
// The sizes a desktop's icon theme asks for, in pixels.
constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};
// One icon per size, as themeFolder/NxN/apps/sugarquake.png.
void GenerateDesktopIcons(const std::string& themeFolder);
void GenerateFontPictures();
void GenerateStagePictures();
void GenerateFacePictures();
void GenerateScreenPictures();

// Stage themes are shared by stage pictures, faces and screens.
struct StageTheme {
    const char* name;
    Rgb skyTop, skyBottom, ground, accent, board, boardDark;
};
const StageTheme& Theme(int set);  // set 0..11 and 13
extern const int kPictureSets[13];

}  // namespace pictures
