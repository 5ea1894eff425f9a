// A software raster: a 32-bit bitmap and a canvas that draws into it
// without anti-aliasing, fast enough to draw a million small shapes well
// within a second. A Win32 backend shows the bitmap as a top-down DIB.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/Canvas.h"

namespace ui {

// A pixel as a 32-bit DIB keeps it: 0x00RRGGBB (blue in the lowest byte).
constexpr uint32_t PixelOf(uint32_t packedRgb) {
  return ((packedRgb & 0xFFu) << 16) | (packedRgb & 0xFF00u) | ((packedRgb >> 16) & 0xFFu);
}
// And back to r + g*256 + b*65536.
constexpr uint32_t RgbOfPixel(uint32_t pixel) { return PixelOf(pixel); }

// Rows top-down, each width pixels, no padding.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h) { Resize(w, h); }
  // Sizes below 0 count as 0; the pixels are black afterwards.
  void Resize(int w, int h);
  // The packed RGB of pixel (x, y); 0 outside.
  uint32_t RgbAt(int x, int y) const;
};

class RasterCanvas final : public Canvas {
 public:
  // Draws into bitmap, which must outlive the canvas and keep its size.
  explicit RasterCanvas(Bitmap& bitmap) : bitmap_(bitmap) {}

  int Width() const override { return bitmap_.width; }
  int Height() const override { return bitmap_.height; }
  void Clear(uint32_t colour) override;
  void Polyline(std::span<const PointF> points, const Stroke& stroke, bool closed = false) override;
  void FillPolygon(std::span<const PointF> points, uint32_t colour) override;
  void Dot(PointF at, float size, uint32_t colour) override;

 private:
  class Dasher;
  void Segment(PointF a, PointF b, uint32_t pixel, int width);
  void Span(int y, int x0, int x1, uint32_t pixel);

  Bitmap& bitmap_;
  // The polygon filler's edge lists, kept between calls.
  std::vector<float> crossings_;
};

}  // namespace ui
