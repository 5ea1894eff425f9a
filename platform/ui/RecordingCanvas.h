// A canvas that draws nothing and keeps every call, for tests: the
// primitives a picture was made of, with their pens, in order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/Canvas.h"

namespace ui {

struct RecordedPrimitive {
  enum class Op { Clear, Polyline, FillPolygon, Dot };
  Op op = Op::Clear;
  std::vector<PointF> points;  // a dot's centre as its one point
  uint32_t colour = 0;
  float width = 0;            // the stroke's width, a dot's size
  std::vector<float> dashes;  // the stroke's pattern
  float dashOffset = 0;
  bool closed = false;
};

class RecordingCanvas final : public Canvas {
 public:
  RecordingCanvas(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Clear(uint32_t colour) override {
    RecordedPrimitive p;
    p.colour = colour;
    primitives.push_back(std::move(p));
  }
  void Polyline(std::span<const PointF> points, const Stroke& stroke, bool closed = false) override {
    RecordedPrimitive p;
    p.op = RecordedPrimitive::Op::Polyline;
    p.points.assign(points.begin(), points.end());
    p.colour = stroke.colour;
    p.width = stroke.width;
    p.dashes.assign(stroke.dashes.begin(), stroke.dashes.end());
    p.dashOffset = stroke.dashOffset;
    p.closed = closed;
    primitives.push_back(std::move(p));
  }
  void FillPolygon(std::span<const PointF> points, uint32_t colour) override {
    RecordedPrimitive p;
    p.op = RecordedPrimitive::Op::FillPolygon;
    p.points.assign(points.begin(), points.end());
    p.colour = colour;
    primitives.push_back(std::move(p));
  }
  void Dot(PointF at, float size, uint32_t colour) override {
    RecordedPrimitive p;
    p.op = RecordedPrimitive::Op::Dot;
    p.points.push_back(at);
    p.colour = colour;
    p.width = size;
    primitives.push_back(std::move(p));
  }

  std::vector<RecordedPrimitive> primitives;

 private:
  int width_, height_;
};

}  // namespace ui
