// The preview of the converted selection on a canvas: the scene
// (conversion/PreviewScene.h) turned into pixels for the dialog's preview
// window, and for the bitmap its tests and benchmarks draw.
//
// How it draws:
// - White paper (kPaperRgb); colours close to white inside a grey halo.
// - Lines, curves, circles and arcs in their colour and dash pattern
//   (kPatternPixelsPerMm pixels per millimetre of pitch; a curve's pattern
//   runs on from line to line), one pixel wide; arcs and circles as
//   polylines whose segments stay within half a pixel of the curve.
// - Solids filled; circular solids as filled sectors, ellipses and ring
//   bands; points as a 3-pixel dot; marks as a small cross; block
//   references as a small diamond; texts as the outline of their box (its
//   baseline alone when less than 4 pixels high); a dimension as its line
//   with ticks at both ends and its text's box.
// - What lies wholly outside the canvas is skipped; an entity smaller than
//   a pixel is one dot, and dots of one colour that fall on the same pixel
//   are drawn once.
// - A focused row (1..33): its entities are drawn two pixels wide after all
//   others, which are faded towards the paper.
// - An entity that cannot be written back gets a crossed square in kLostRgb
//   around its first point, on top of everything.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/PreviewScene.h"
#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"
#include "exchange/CadGeometry.h"
#include "platform/ui/Canvas.h"

// What part of the drawing a canvas shows: drawing coordinates (y up) to
// pixels (y down) by a scale and the drawing point at the canvas's top-left
// corner.
class PreviewView {
 public:
  PreviewView() = default;
  // The whole of box centred in a canvas of width x height pixels with
  // margin pixels kept free at every side. An empty box shows the origin; a
  // box of no width or height is fitted by its other side (a point: 1 pixel
  // per unit).
  static PreviewView Fit(const TCadBox& box, int width, int height, int margin = 12);

  int Width() const { return width_; }
  int Height() const { return height_; }
  double Scale() const { return scale_; }  // pixels per drawing unit
  ui::PointF ToPixel(TCadPoint p) const {
    return {static_cast<float>((p.x - left_) * scale_), static_cast<float>((top_ - p.y) * scale_)};
  }
  TCadPoint ToDrawing(ui::PointF p) const { return {left_ + p.x / scale_, top_ - p.y / scale_}; }
  // The drawing's box that the canvas shows.
  TCadBox Visible() const;

  // Magnifies by factor (above 1 nearer), keeping the drawing point under
  // the pixel at in place.
  void Zoom(double factor, ui::PointF at);
  // Moves the picture by (dx, dy) pixels.
  void Pan(double dx, double dy);

 private:
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  double left_ = 0, top_ = 0;  // the drawing point at pixel (0, 0)
};

struct PreviewPaintOptions {
  int focusedRow = 0;  // 1..33: that row's entities stand out, the others fade; 0 none
};

// Paints a selection, keeping its working memory from one picture to the
// next (a preview is painted again on every change).
class PreviewPainter {
 public:
  // Clears canvas to the paper and draws every entity of store as mapping
  // converts it, through view (which should have the canvas's size).
  void Paint(const TCadData& store, const SxfMapping& mapping, const PreviewView& view,
             const PreviewPaintOptions& options, ui::Canvas& canvas);

 private:
  std::vector<uint32_t> dots_;    // per pixel: the colour + 1 of the last dot drawn there, 0 none
  std::vector<int32_t> focused_;  // index positions of the focused row's entities
  std::vector<int32_t> lost_;     // index positions of the entities marked lost
};
