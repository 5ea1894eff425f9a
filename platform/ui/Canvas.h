// A surface to draw pictures on, in pixels: polylines with a pen (colour,
// width, dash pattern), filled polygons and dots. The preview of the
// converted selection draws through it; the raster (Raster.h) draws into a
// bitmap that a backend shows, and a recording canvas (RecordingCanvas.h)
// keeps the calls for tests. Nothing here is tied to a window system.
//
// Coordinates are pixels with y down, (0, 0) the top-left corner of the top-
// left pixel; a pixel's centre is at +0.5. Colours are packed r + g*256 +
// b*65536, like the drawing's own RGB values. Nothing fails: what lies
// outside the canvas is clipped away, and points that are not finite are
// drawn as nothing.
#pragma once

#include <cstdint>
#include <span>

namespace ui {

struct PointF {
  float x = 0, y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

// How a polyline is stroked.
struct Stroke {
  uint32_t colour = 0;
  float width = 1;  // pixels; below 1 draws one pixel wide
  // Dash, gap, dash, gap, ... in pixels, repeated along the whole polyline;
  // empty for a continuous line. An odd count repeats the list twice, as SVG
  // does.
  std::span<const float> dashes;
  float dashOffset = 0;  // how far into the pattern the first point lies
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Paints every pixel.
  virtual void Clear(uint32_t colour) = 0;
  // Segments from each point to the next; closed: also from the last back to
  // the first. One point draws nothing.
  virtual void Polyline(std::span<const PointF> points, const Stroke& stroke, bool closed = false) = 0;
  // The inside of the polygon (non-zero winding), edges included.
  virtual void FillPolygon(std::span<const PointF> points, uint32_t colour) = 0;
  // A square of size pixels (at least one) centred at at.
  virtual void Dot(PointF at, float size, uint32_t colour) = 0;
};

}  // namespace ui
