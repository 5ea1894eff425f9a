// The software raster; see Raster.h.
//
// Segments are clipped to the bitmap (Liang-Barsky, in doubles, so that far-
// off or huge coordinates cost nothing) before a dash pattern is walked or a
// pixel is set, so the work follows what shows, not the drawing's size.
// Lines are Bresenham's, wider ones stamped with a square; polygons are
// filled by scanlines through pixel centres with the non-zero rule, their
// crossings bucketed by row.
#include "platform/ui/Raster.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool Finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The part t0..t1 (of 0..1) of the segment a-b that lies within [lo, hi] in
// both coordinates, and its ends ca, cb; false when none does. An end on
// the box's edge takes the edge's coordinate exactly: a + (b - a) t loses
// everything when a and b are huge and far apart.
bool ClipSegment(double ax, double ay, double bx, double by, double loX, double loY, double hiX, double hiY,
                 double& t0, double& t1, double (&ca)[2], double (&cb)[2]) {
  t0 = 0;
  t1 = 1;
  int edge0 = -1, edge1 = -1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - loX, hiX - ax, ay - loY, hiY - ay};
  const double at[4] = {loX, hiX, loY, hiY};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) {
        t0 = r;
        edge0 = i;
      }
    } else {
      if (r < t0) return false;
      if (r < t1) {
        t1 = r;
        edge1 = i;
      }
    }
  }
  if (!(t0 <= t1)) return false;
  const auto end = [&](double t, int edge, double(&c)[2]) {
    c[0] = ax + dx * t;
    c[1] = ay + dy * t;
    if (edge >= 0) c[edge / 2] = at[edge];
  };
  end(t0, edge0, ca);
  end(t1, edge1, cb);
  if (t0 == 0) ca[0] = ax, ca[1] = ay;
  if (t1 == 1) cb[0] = bx, cb[1] = by;
  return true;
}

}  // namespace

void Bitmap::Resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

uint32_t Bitmap::RgbAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return RgbOfPixel(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]);
}

void RasterCanvas::Clear(uint32_t colour) {
  std::fill(bitmap_.pixels.begin(), bitmap_.pixels.end(), PixelOf(colour));
}

// Walks a dash pattern along a polyline: where the pattern stands, and the
// parts of a stretch that are dashes.
class RasterCanvas::Dasher {
 public:
  explicit Dasher(const Stroke& stroke) {
    // An odd list repeats twice, so that dashes and gaps alternate.
    const std::size_t n = stroke.dashes.size();
    const std::size_t count = n % 2 == 1 ? 2 * n : n;
    if (count == 0 || count > kMaxDashes) return;
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double v = stroke.dashes[i % n];
      if (!(v >= 0) || !std::isfinite(v)) return;
      dashes_[i] = v;
      total += v;
    }
    // A period under a pixel shows as a continuous line.
    if (!(total >= 1)) return;
    count_ = count;
    period_ = total;
    left_ = dashes_[0];
    Advance(std::isfinite(stroke.dashOffset) ? stroke.dashOffset : 0);
  }

  bool Continuous() const { return count_ == 0; }

  // Moves the pattern on by length without drawing.
  void Advance(double length) {
    if (Continuous() || !(length > 0)) return;
    length = std::fmod(length, period_);
    while (length > 0) {
      if (length < left_) {
        left_ -= length;
        return;
      }
      length -= left_;
      Next();
    }
  }

  // Calls dash(from, to) for each dash within the stretch 0..length, in
  // order, and moves the pattern on by length.
  template <class Dash>
  void Walk(double length, Dash&& dash) {
    double at = 0;
    while (at < length) {
      const double step = std::min(left_, length - at);
      if (index_ % 2 == 0 && step >= 0) dash(at, at + step);
      at += step;
      left_ -= step;
      if (left_ <= 0) Next();
    }
  }

 private:
  static constexpr std::size_t kMaxDashes = 32;
  void Next() {
    index_ = (index_ + 1) % count_;
    left_ = dashes_[index_];
    // Zero-length elements pass at once; a whole period of them cannot
    // happen (period_ >= 1).
  }

  double dashes_[kMaxDashes] = {};
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  double period_ = 0;
  double left_ = 0;
};

void RasterCanvas::Span(int y, int x0, int x1, uint32_t pixel) {
  if (y < 0 || y >= bitmap_.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, bitmap_.width - 1);
  if (x0 > x1) return;
  uint32_t* row =
      bitmap_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width);
  std::fill(row + x0, row + x1 + 1, pixel);
}

// a and b lie within the bitmap grown by the brush (the caller clipped them).
void RasterCanvas::Segment(PointF a, PointF b, uint32_t pixel, int width) {
  int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
  const int x1 = static_cast<int>(std::floor(b.x)), y1 = static_cast<int>(std::floor(b.y));
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  const int w = bitmap_.width, h = bitmap_.height;
  uint32_t* px = bitmap_.pixels.data();
  const int before = (width - 1) / 2, after = width / 2;
  for (;;) {
    if (width <= 1) {
      if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) px[static_cast<std::size_t>(y0) * w + x0] = pixel;
    } else {
      for (int y = y0 - before; y <= y0 + after; ++y) Span(y, x0 - before, x0 + after, pixel);
    }
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void RasterCanvas::Polyline(std::span<const PointF> points, const Stroke& stroke, bool closed) {
  if (points.size() < 2 || bitmap_.width <= 0 || bitmap_.height <= 0) return;
  const uint32_t pixel = PixelOf(stroke.colour);
  const int width = stroke.width > 1 && std::isfinite(stroke.width)
                        ? static_cast<int>(std::lround(std::min(stroke.width, 64.0f)))
                        : 1;
  // Clipped to the bitmap grown by the brush, less a hair so that the last
  // row and column floor inside it.
  const double grow = width / 2 + 1;
  const double loX = -grow, loY = -grow;
  const double hiX = bitmap_.width + grow - 1e-3, hiY = bitmap_.height + grow - 1e-3;
  Dasher dasher(stroke);
  const std::size_t n = points.size();
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const PointF a = points[i], b = points[(i + 1) % n];
    if (!Finite(a) || !Finite(b)) continue;
    double t0, t1, ca[2], cb[2];
    const bool shows = ClipSegment(a.x, a.y, b.x, b.y, loX, loY, hiX, hiY, t0, t1, ca, cb);
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    if (dasher.Continuous()) {
      if (shows) {
        Segment({static_cast<float>(ca[0]), static_cast<float>(ca[1])},
                {static_cast<float>(cb[0]), static_cast<float>(cb[1])}, pixel, width);
      }
      continue;
    }
    if (!shows) {
      dasher.Advance(length);
      continue;
    }
    // The pattern runs on through the parts clipped away; the dashes are
    // placed from the clipped start, which keeps them exact far out.
    dasher.Advance(length * t0);
    const double visible = std::hypot(cb[0] - ca[0], cb[1] - ca[1]);
    const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    dasher.Walk(visible, [&](double s0, double s1) {
      Segment({static_cast<float>(ca[0] + ux * s0), static_cast<float>(ca[1] + uy * s0)},
              {static_cast<float>(ca[0] + ux * s1), static_cast<float>(ca[1] + uy * s1)}, pixel, width);
    });
    dasher.Advance(length * (1 - t1));
  }
}

void RasterCanvas::FillPolygon(std::span<const PointF> points, uint32_t colour) {
  const std::size_t n = points.size();
  if (n == 0 || bitmap_.width <= 0 || bitmap_.height <= 0) return;
  for (const PointF& p : points) {
    if (!Finite(p)) return;
  }
  double minY = points[0].y, maxY = points[0].y;
  for (const PointF& p : points) {
    minY = std::min<double>(minY, p.y);
    maxY = std::max<double>(maxY, p.y);
  }
  // Rows whose centres (y + 0.5) the polygon may cross, kept within the
  // bitmap before they become integers.
  const double firstRow = std::max(0.0, std::ceil(minY - 0.5));
  const double lastRow = std::min(bitmap_.height - 1.0, std::floor(maxY - 0.5));
  const uint32_t pixel = PixelOf(colour);
  if (firstRow <= lastRow && n >= 3) {
    const int first = static_cast<int>(firstRow), last = static_cast<int>(lastRow);
    const std::size_t rows = static_cast<std::size_t>(last - first + 1);
    // Centres c with lo <= c < hi: the lower end of an edge belongs to it,
    // the upper one to the next, so a vertex is crossed once.
    const auto rowsOf = [&](PointF a, PointF b, int& r0, int& r1) {
      const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // Clamped both ways before they become integers (r0 > r1: no row).
      r0 = static_cast<int>(std::clamp<double>(std::ceil(lo - 0.5), first, last + 1.0));
      r1 = static_cast<int>(std::clamp<double>(std::ceil(hi - 0.5) - 1, first - 1.0, last));
    };
    // Crossings bucketed by row: counts, then offsets, then the crossings.
    rowStart_.assign(rows + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const PointF a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      int r0, r1;
      rowsOf(a, b, r0, r1);
      for (int r = r0; r <= r1; ++r) ++rowStart_[static_cast<std::size_t>(r - first) + 1];
    }
    for (std::size_t r = 0; r < rows; ++r) rowStart_[r + 1] += rowStart_[r];
    crossings_.resize(rowStart_[rows]);
    rowFill_.assign(rowStart_.begin(), rowStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
      const PointF a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      int r0, r1;
      rowsOf(a, b, r0, r1);
      const double slope = (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
      const int dir = b.y > a.y ? 1 : -1;
      for (int r = r0; r <= r1; ++r) {
        crossings_[rowFill_[static_cast<std::size_t>(r - first)]++] = {a.x + (r + 0.5 - a.y) * slope, dir};
      }
    }
    for (std::size_t r = 0; r < rows; ++r) {
      const auto b = crossings_.begin() + static_cast<std::ptrdiff_t>(rowStart_[r]);
      const auto e = crossings_.begin() + static_cast<std::ptrdiff_t>(rowStart_[r + 1]);
      std::sort(b, e, [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
      int winding = 0;
      double from = 0;
      for (auto it = b; it != e; ++it) {
        const int before = winding;
        winding += it->dir;
        if (before == 0 && winding != 0) from = it->x;
        if (before != 0 && winding == 0) {
          // The pixels whose centres lie within from..x.
          const double l = std::max(std::ceil(from - 0.5), 0.0);
          const double rr = std::min(std::floor(it->x - 0.5), bitmap_.width - 1.0);
          if (l <= rr) Span(first + static_cast<int>(r), static_cast<int>(l), static_cast<int>(rr), pixel);
        }
      }
    }
  }
  // The edges too, so that a sliver or a solid of two corners still shows.
  Stroke edge;
  edge.colour = colour;
  Polyline(points, edge, /*closed=*/n > 2);
}

void RasterCanvas::Dot(PointF at, float size, uint32_t colour) {
  if (!Finite(at) || bitmap_.width <= 0 || bitmap_.height <= 0) return;
  const double s = std::isfinite(size) && size > 1 ? std::min<double>(size, 4096) : 1;
  const double x0 = std::floor(at.x - s / 2 + 0.5), y0 = std::floor(at.y - s / 2 + 0.5);
  const double x1 = x0 + std::floor(s + 0.5) - 1, y1 = y0 + std::floor(s + 0.5) - 1;
  if (x1 < 0 || y1 < 0 || x0 >= bitmap_.width || y0 >= bitmap_.height) return;
  const int l = static_cast<int>(std::max(x0, 0.0)),
            r = static_cast<int>(std::min<double>(x1, bitmap_.width - 1));
  const int t = static_cast<int>(std::max(y0, 0.0)),
            b = static_cast<int>(std::min<double>(y1, bitmap_.height - 1));
  const uint32_t pixel = PixelOf(colour);
  for (int y = t; y <= b; ++y) Span(y, l, r, pixel);
}

}  // namespace ui
