// The preview on a canvas; see PreviewPainter.h.
#include "app/PreviewPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using ui::PointF;

constexpr float kFocusedWidth = 2;
constexpr float kPointSize = 3;
constexpr float kMarkArm = 4;         // half the cross of a mark
constexpr float kBlockArm = 4;        // half the diagonal of a block reference's diamond
constexpr float kTickArm = 3;         // half a dimension tick
constexpr float kLostHalf = 6;        // half the side of the lost mark's square
constexpr float kTextOutlineMin = 4;  // texts lower than this show their baseline alone
// The cell of the lost marks' grid a pixel coordinate lies in.
double LostCell(float v) { return std::floor(v / (2 * kLostHalf)); }
// How far the faded entities move towards the paper.
constexpr double kFade = 0.75;
// Pixels beyond the canvas that still count as on it (strokes, marks).
constexpr double kCullMargin = 8;

uint32_t Mix(uint32_t rgb, uint32_t toward, double amount) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (rgb >> shift) & 0xFF, b = (toward >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(a + (b - a) * amount)) << shift;
  }
  return out;
}

// Segments for an arc of sweep degrees on an ellipse whose larger semi-axis
// is radius pixels, each within half a pixel of the curve.
int SegmentsFor(double radius, double sweep) {
  if (!(radius > 0.5) || !std::isfinite(radius)) return 4;
  const double step = 2 * std::acos(std::max(-1.0, 1 - 0.5 / radius));
  const double n = std::ceil(sweep * std::numbers::pi / 180 / step);
  return n > 4096 ? 4096 : n >= 4 ? static_cast<int>(n) : 4;
}

// Draws the scene's entities in pixels; one painter's pass.
class PixelSink final : public PreviewSink {
 public:
  enum class Pass {
    All,      // every entity as it is
    Faded,    // every entity but the focused row's, faded; those are kept for later
    Focused,  // the focused row's entities, wider
  };

  PixelSink(const PreviewView& view, ui::Canvas& canvas, std::vector<uint32_t>& dots, Pass pass, int row,
            std::vector<int32_t>& focused, std::vector<PointF>& lost)
      : view_(view), canvas_(canvas), dots_(dots), pass_(pass), row_(row), focused_(focused), lost_(lost) {
    visible_ = view.Visible();
    const double m = kCullMargin / view.Scale();
    visible_.minX -= m;
    visible_.minY -= m;
    visible_.maxX += m;
    visible_.maxY += m;
  }

  void Line(const PreviewItem& item, const TCadLineGeometry& g) override {
    const bool continues = g.curve > 0 && g.curve == curve_ && item.pos == curvePos_ + 1;
    const PointF a = Px(g.start), b = Px(g.end);
    const double length = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
    const double offset = continues ? curveRun_ : 0;
    curve_ = g.curve;
    curvePos_ = item.pos;
    curveRun_ = offset + length;
    if (!Begin(item, Bounds(g), g.start)) return;
    const PointF points[2] = {a, b};
    Stroke(points, style_, /*closed=*/false, offset);
  }

  void Circle(const PreviewItem& item, const TCadCircleGeometry& g) override {
    Curve(item, TCadEllipseArc{g.centre, g.radius, 1, 0, 0, 360}, Bounds(g));
  }

  void Arc(const PreviewItem& item, const TCadEllipseArc& arc) override { Curve(item, arc, Bounds(arc)); }

  void Text(const PreviewItem& item, const TCadTextGeometry& g) override {
    if (!Begin(item, Bounds(g), g.base)) return;
    TCadPoint corners[4];
    g.Corners(corners);
    TextBox(corners, g.height, style_);
  }

  void Point(const PreviewItem& item, const TCadPointGeometry& g) override {
    if (!Begin(item, Box(g.at), g.at, /*symbol=*/true)) return;
    DotAt(Px(g.at), kPointSize, style_);
  }

  void Mark(const PreviewItem& item, const TCadMarkGeometry& g) override {
    if (!Begin(item, Box(g.at), g.at, /*symbol=*/true)) return;
    const PointF c = Px(g.at);
    // y runs down on the canvas, so the drawing's counter-clockwise turn is negative here.
    const double a = -g.angle * std::numbers::pi / 180;
    const float cx = static_cast<float>(std::cos(a) * kMarkArm),
                sx = static_cast<float>(std::sin(a) * kMarkArm);
    const PointF arm1[2] = {{c.x - cx, c.y - sx}, {c.x + cx, c.y + sx}};
    const PointF arm2[2] = {{c.x + sx, c.y - cx}, {c.x - sx, c.y + cx}};
    Stroke(arm1, Solid(style_));
    Stroke(arm2, Solid(style_));
  }

  void Dimension(const PreviewItem& item, const TCadDimGeometry& g, const PreviewStyle& textStyle,
                 std::u16string_view shown) override {
    TCadBox box = Bounds(g.line);
    TCadPoint corners[4];
    g.text.CornersOf(shown, corners);
    for (const TCadPoint& c : corners) box.Add(c);
    if (!Begin(item, box, g.line.start, /*symbol=*/false, &textStyle)) return;
    const PointF a = Px(g.line.start), b = Px(g.line.end);
    const PointF line[2] = {a, b};
    Stroke(line, style_);
    // Ticks across both ends, at 45 degrees to the line.
    const double len = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
    if (len > 0) {
      const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
      const float tx = static_cast<float>((ux - uy) * kTickArm),
                  ty = static_cast<float>((uy + ux) * kTickArm);
      for (const PointF& end : {a, b}) {
        const PointF tick[2] = {{end.x - tx, end.y - ty}, {end.x + tx, end.y + ty}};
        Stroke(tick, Solid(style_));
      }
    }
    Drawn text = style_;
    text.rgb = Shade(textStyle.rgb);
    text.halo = NeedsHalo(textStyle.rgb);
    text.dashes = {};
    TextBox(corners, g.text.height, text);
  }

  void Solid(const PreviewItem& item, std::span<const TCadPoint> corners) override {
    TCadBox box;
    for (const TCadPoint& c : corners) box.Add(c);
    if (corners.empty() || !Begin(item, box, corners[0])) return;
    PointF points[4];
    const std::size_t n = std::min<std::size_t>(corners.size(), 4);
    for (std::size_t i = 0; i < n; ++i) points[i] = Px(corners[i]);
    Fill(std::span<const PointF>(points, n));
  }

  void CircularSolid(const PreviewItem& item, const TCadCircularSolidGeometry& g) override {
    const TCadEllipseArc arc = g.Arc();
    if (!Begin(item, Bounds(g), g.centre)) return;
    outline_.clear();
    AppendArc(arc, outline_);
    if (g.ring) {
      const std::size_t outer = outline_.size();
      AppendArc(arc.Scaled(g.innerRadius), outline_);
      std::reverse(outline_.begin() + static_cast<std::ptrdiff_t>(outer), outline_.end());
    } else if (!arc.Whole()) {
      outline_.push_back(Px(g.centre));
    }
    Fill(outline_);
  }

  void Block(const PreviewItem& item, const TCadBlockGeometry& g) override {
    if (!Begin(item, Box(g.at), g.at, /*symbol=*/true)) return;
    const PointF c = Px(g.at);
    const PointF diamond[4] = {
        {c.x - kBlockArm, c.y}, {c.x, c.y - kBlockArm}, {c.x + kBlockArm, c.y}, {c.x, c.y + kBlockArm}};
    Stroke(diamond, Solid(style_), /*closed=*/true);
  }

 private:
  // A style turned into pixels.
  struct Drawn {
    uint32_t rgb = 0;
    float width = 1;
    std::span<const float> dashes;
    bool halo = false;
    uint32_t haloRgb = kHaloRgb;
  };

  static TCadBox Box(TCadPoint p) {
    TCadBox box;
    box.Add(p);
    return box;
  }
  static Drawn Solid(Drawn d) {
    d.dashes = {};
    return d;
  }

  PointF Px(TCadPoint p) const { return view_.ToPixel(p); }

  uint32_t Shade(uint32_t rgb) const {
    return pass_ == Pass::Faded && row_ != 0 ? Mix(rgb, kPaperRgb, kFade) : rgb;
  }

  // Decides whether and how the entity is drawn: the pass it belongs to,
  // culling, a dot for what is smaller than a pixel, the lost mark. True
  // when the caller is to draw it in style_.
  // symbol: it is drawn at a size in pixels (points, marks, block
  // references), so it is never reduced to a dot.
  // also: a second style the entity has (a dimension's text), whose row counts too.
  bool Begin(const PreviewItem& item, const TCadBox& box, TCadPoint anchor, bool symbol = false,
             const PreviewStyle* also = nullptr) {
    if (pass_ != Pass::Focused && item.Lost()) lost_.push_back(Px(anchor));
    if (pass_ == Pass::Faded && (item.style.InRow(row_) || (also != nullptr && also->InRow(row_)))) {
      focused_.push_back(item.pos);
      return false;
    }
    if (box.Empty() || box.maxX < visible_.minX || box.minX > visible_.maxX || box.maxY < visible_.minY ||
        box.minY > visible_.maxY) {
      return false;
    }
    style_.rgb = Shade(item.style.rgb);
    style_.width = pass_ == Pass::Focused ? kFocusedWidth : 1;
    style_.dashes = Dashes(item.style.pattern);
    // The halo follows the entity's own colour, and fades with it.
    style_.halo = NeedsHalo(item.style.rgb);
    style_.haloRgb = Shade(kHaloRgb);
    const double s = view_.Scale();
    if (!symbol && (box.maxX - box.minX) * s < 1 && (box.maxY - box.minY) * s < 1) {
      DotAt(Px({(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2}), style_.width, style_);
      return false;
    }
    return true;
  }

  // The pattern in pixels, converted once per pattern (LineStyles.h gives
  // each pattern one array).
  std::span<const float> Dashes(std::span<const double> pattern) {
    if (pattern.empty()) return {};
    for (const Pattern& p : patterns_) {
      if (p.source == pattern.data()) return {p.pixels.data(), p.pixels.size()};
    }
    Pattern p;
    p.source = pattern.data();
    for (const double mm : pattern) {
      p.pixels.push_back(static_cast<float>(std::max(std::fabs(mm) * kPatternPixelsPerMm, 1.0)));
    }
    patterns_.push_back(std::move(p));
    return {patterns_.back().pixels.data(), patterns_.back().pixels.size()};
  }

  void Stroke(std::span<const PointF> points, const Drawn& d, bool closed = false, double offset = 0) {
    ui::Stroke stroke;
    stroke.dashes = d.dashes;
    stroke.dashOffset = static_cast<float>(std::min(offset, 1e30));
    if (d.halo) {
      stroke.colour = d.haloRgb;
      stroke.width = d.width + 2;
      canvas_.Polyline(points, stroke, closed);
    }
    stroke.colour = d.rgb;
    stroke.width = d.width;
    canvas_.Polyline(points, stroke, closed);
  }

  void Fill(std::span<const PointF> points) {
    if (points.size() < 3) {
      Stroke(points, Solid(style_));
      return;
    }
    canvas_.FillPolygon(points, style_.rgb);
    if (style_.halo) {
      ui::Stroke edge;
      edge.colour = style_.haloRgb;
      canvas_.Polyline(points, edge, /*closed=*/true);
    }
  }

  // One dot per pixel and colour: a later dot of the same colour on the
  // same pixel draws nothing.
  void DotAt(PointF at, float size, const Drawn& d) {
    if (at.x >= 0 && at.y >= 0 && at.x < view_.Width() && at.y < view_.Height() &&
        static_cast<std::size_t>(view_.Width()) * static_cast<std::size_t>(view_.Height()) == dots_.size()) {
      const std::size_t i = static_cast<std::size_t>(at.y) * static_cast<std::size_t>(view_.Width()) +
                            static_cast<std::size_t>(at.x);
      const uint32_t mark = (d.halo ? 1u << 25 : 0) | (size > 1 ? 1u << 24 : 0) | (d.rgb + 1);
      if (dots_[i] == mark) return;
      dots_[i] = mark;
    }
    if (d.halo) canvas_.Dot(at, size + 2, d.haloRgb);
    canvas_.Dot(at, size, d.rgb);
  }

  // The arc's points from its start to its end (a whole one back to its start).
  void AppendArc(const TCadEllipseArc& arc, std::vector<PointF>& out) const {
    const double radius = std::max(std::fabs(arc.radius), std::fabs(arc.radius * arc.ratio)) * view_.Scale();
    const int n = SegmentsFor(radius, arc.sweep);
    for (int i = 0; i <= n; ++i) out.push_back(Px(arc.At(arc.startAngle + arc.sweep * i / n)));
  }

  void Curve(const PreviewItem& item, const TCadEllipseArc& arc, const TCadBox& box) {
    if (!Begin(item, box, arc.Whole() ? arc.centre : arc.Start())) return;
    outline_.clear();
    AppendArc(arc, outline_);
    Stroke(outline_, style_);
  }

  void TextBox(const TCadPoint (&corners)[4], double height, const Drawn& d) {
    const PointF box[4] = {Px(corners[0]), Px(corners[1]), Px(corners[2]), Px(corners[3])};
    if (std::fabs(height) * view_.Scale() < kTextOutlineMin) {
      Stroke(std::span<const PointF>(box, 2), Solid(d));
    } else {
      Stroke(box, Solid(d), /*closed=*/true);
    }
  }

  struct Pattern {
    const double* source = nullptr;
    std::vector<float> pixels;
  };

  const PreviewView& view_;
  ui::Canvas& canvas_;
  std::vector<uint32_t>& dots_;
  Pass pass_;
  int row_;
  std::vector<int32_t>& focused_;
  std::vector<PointF>& lost_;
  TCadBox visible_;
  Drawn style_;
  std::vector<Pattern> patterns_;
  std::vector<PointF> outline_;
  // The curve the last line belonged to, for its pattern to run on.
  int32_t curve_ = 0, curvePos_ = -2;
  double curveRun_ = 0;
};

}  // namespace

PreviewView PreviewView::Fit(const TCadBox& box, int width, int height, int margin) {
  PreviewView v;
  v.width_ = std::max(width, 0);
  v.height_ = std::max(height, 0);
  const double w = std::max(v.width_ - 2 * margin, 1), h = std::max(v.height_ - 2 * margin, 1);
  double cx = 0, cy = 0;
  v.scale_ = 1;
  if (!box.Empty()) {
    cx = (box.minX + box.maxX) / 2;
    cy = (box.minY + box.maxY) / 2;
    const double bw = box.maxX - box.minX, bh = box.maxY - box.minY;
    double s = 0;
    if (bw > 0 && bh > 0) {
      s = std::min(w / bw, h / bh);
    } else if (bw > 0) {
      s = w / bw;
    } else if (bh > 0) {
      s = h / bh;
    }
    if (s > 0 && std::isfinite(s)) v.scale_ = s;
  }
  v.left_ = cx - v.width_ / 2.0 / v.scale_;
  v.top_ = cy + v.height_ / 2.0 / v.scale_;
  return v;
}

TCadBox PreviewView::Visible() const {
  TCadBox box;
  box.Add(ToDrawing({0, 0}));
  box.Add(ToDrawing({static_cast<float>(width_), static_cast<float>(height_)}));
  return box;
}

void PreviewView::Zoom(double factor, ui::PointF at) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const TCadPoint fixed = ToDrawing(at);
  scale_ *= factor;
  left_ = fixed.x - at.x / scale_;
  top_ = fixed.y + at.y / scale_;
}

void PreviewView::Pan(double dx, double dy) {
  left_ -= dx / scale_;
  top_ += dy / scale_;
}

void PreviewPainter::Paint(const TCadData& store, const SxfMapping& mapping, const PreviewView& view,
                           const PreviewPaintOptions& options, ui::Canvas& canvas) {
  canvas.Clear(kPaperRgb);
  dots_.assign(static_cast<std::size_t>(std::max(view.Width(), 0)) *
                   static_cast<std::size_t>(std::max(view.Height(), 0)),
               0);
  focused_.clear();
  lost_.clear();
  const int row = options.focusedRow >= 1 && options.focusedRow <= kListCount ? options.focusedRow : 0;
  {
    PixelSink sink(view, canvas, dots_, row != 0 ? PixelSink::Pass::Faded : PixelSink::Pass::All, row,
                   focused_, lost_);
    DrawScene(store, mapping, sink);
  }
  if (!focused_.empty()) {
    // The focused entities' dots are drawn again over the faded ones.
    std::fill(dots_.begin(), dots_.end(), 0);
    PixelSink sink(view, canvas, dots_, PixelSink::Pass::Focused, row, focused_, lost_);
    for (const int32_t pos : focused_) DrawEntity(store, mapping, sink, pos);
  }
  // The lost marks on top: a crossed square, one pixel wide so that the
  // drawing shows through where many are; of marks whose centres fall in
  // one cell of the mark's size only the first is drawn.
  ui::Stroke stroke;
  stroke.colour = kLostRgb;
  std::erase_if(lost_, [](ui::PointF c) { return !std::isfinite(c.x) || !std::isfinite(c.y); });
  std::stable_sort(lost_.begin(), lost_.end(), [](ui::PointF a, ui::PointF b) {
    return LostCell(a.y) != LostCell(b.y) ? LostCell(a.y) < LostCell(b.y) : LostCell(a.x) < LostCell(b.x);
  });
  for (std::size_t i = 0; i < lost_.size(); ++i) {
    const ui::PointF c = lost_[i];
    if (i > 0 && LostCell(lost_[i - 1].x) == LostCell(c.x) && LostCell(lost_[i - 1].y) == LostCell(c.y))
      continue;
    const float h = kLostHalf;
    const ui::PointF square[4] = {
        {c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
    canvas.Polyline(square, stroke, /*closed=*/true);
    const ui::PointF d1[2] = {square[0], square[2]}, d2[2] = {square[1], square[3]};
    canvas.Polyline(d1, stroke);
    canvas.Polyline(d2, stroke);
  }
}
