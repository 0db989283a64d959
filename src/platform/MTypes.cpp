/*
 * Helpers for the 16-bit rectangles and points, with bottom and right exclusive.
 */
#include "platform/MTypes.h"

int16_t max(int16_t a, int16_t b)
{
    return a > b ? a : b;
}

int16_t min(int16_t a, int16_t b)
{
    return a < b ? a : b;
}

// The result is the smallest rectangle holding both, even when they are apart.
void UnionMRect(const MRect* a, const MRect* b, MRect* out)
{
    MRect result;
    result.top = min(a->top, b->top);
    result.left = min(a->left, b->left);
    result.bottom = max(a->bottom, b->bottom);
    result.right = max(a->right, b->right);
    *out = result;
}

// Each sum is narrowed back to int16_t.
void OffsetMRect(MRect* rect, int dh, int dv)
{
    rect->left = static_cast<int16_t>(rect->left + dh);
    rect->right = static_cast<int16_t>(rect->right + dh);
    rect->top = static_cast<int16_t>(rect->top + dv);
    rect->bottom = static_cast<int16_t>(rect->bottom + dv);
}

// With left 0 and right 10, h 9 is inside and h 10 is not.
bool MPointInMRect(MPoint point, const MRect* rect)
{
    return point.v >= rect->top && point.v < rect->bottom &&
           point.h >= rect->left && point.h < rect->right;
}
