#pragma once
#include "pictures_common.h"

namespace pictures {
// Paints the landscape of picture set `set` over the whole w x h canvas.
void PaintScenery(cairo_t* cr, int set, int w, int h, uint32_t seed);
}  // namespace pictures
