#pragma once
// Rendering of glossy jelly shapes from distance fields; used by the candy
// sheet, the icon and the screens.
#include <functional>
#include <vector>

#include "pictures_common.h"

namespace pictures {

// Premultiplied colour with coverage, one entry per pixel.
struct Layer {
    int w = 0, h = 0;
    std::vector<double> pr, pg, pb, a;
    void Init(int width, int height);
};

struct Lighting {
    Rgb base{1, 1, 1};
    Rgb outline{0, 0, 0};
    double dome = 9.0;          // how far in from the edge the surface still curves
    double outlineWidth = 1.4;  // dark rim, pixels
    double shininess = 26;
    double gloss = 0.95;
    double whiten = 0;  // flash frames fade toward white
};

// Signed distance (negative inside) in cell units.
using Field = std::function<double(double, double)>;

void ShadeField(Layer& out, const Field& field, const Lighting& light, double scale = 1.0);
void CompositeCanvas(Layer& layer, const Canvas& canvas);
Rgb Unpremultiplied(const Layer& layer, size_t i);
void EmbossSymbol(Canvas& canvas, int colour, double x, double y, double r, Rgb ink, double strength);

double SmoothMin(double a, double b, double k);
double RoundBox(double px, double py, double half, double corner);

// A candy centred in its cell, with bridges to the joined neighbours (bit 0
// up, 1 right, 2 down, 3 left) that reach into the neighbours' own balls,
// so joined cells meet seamlessly.
struct CandyField {
    CandyField(double centreX, double centreY, double radius, int joins, double scaleX = 1, double scaleY = 1);
    double operator()(double px, double py) const;
    double cx, cy, r;
    int joinBits;
    double sx, sy;
};

Lighting CandyLighting(int colour);

}  // namespace pictures
