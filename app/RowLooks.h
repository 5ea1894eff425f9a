// The look of a row's SXF colour or line type, as the small picture beside
// its list: a swatch of the standard colour (framed, so that white shows),
// or a sample of the standard line type at its pitches. The USER rows have
// no standard look and show a hatched frame. Sizes are the picture's pixels;
// the pitches grow with them, so a sample shows alike at every density.
#pragma once

#include <cstdint>

#include "platform/ui/Raster.h"

// The picture of list k's SXF look (1..17 colours, 18..33 line types), on a
// background of the row's colour (packed RGB).
ui::Bitmap PaintRowLook(int k, int width, int height, uint32_t background);
