// A bitmap as the bytes of a PNG file (8-bit RGB, stored deflate blocks: no
// compression, no dependency), for tests and tools that look at a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Raster.h"

namespace ui {

std::vector<uint8_t> EncodePng(const Bitmap& bitmap);

}  // namespace ui
