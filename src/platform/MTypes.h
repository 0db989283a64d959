#pragma once
// Rectangles and points in screen or surface pixels; bottom and right are exclusive.
#include <cstdint>

// The game's picture: every screen is drawn at this size, whatever the
// display magnifies it to.
const int kPictureWidth = 640;
const int kPictureHeight = 480;

struct MRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct MPoint {
    int16_t v;
    int16_t h;
};

// Accepted by the quick fades, which never read it.
struct MRGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

int16_t max(int16_t a, int16_t b);
int16_t min(int16_t a, int16_t b);

void UnionMRect(const MRect* a, const MRect* b, MRect* out);
void OffsetMRect(MRect* rect, int dh, int dv);
bool MPointInMRect(MPoint point, const MRect* rect);
