// The converted selection as SVG; see SvgPreview.h.
#include "conversion/SvgPreview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/PreviewScene.h"
#include "exchange/CadEntities.h"
#include "exchange/CadGeometry.h"

namespace {

// Numbers are kept to a thousandth of a pixel of the nominal size, so the
// picture stays exact when a viewer magnifies it a thousand times.
constexpr double kPrecisionPerPixel = 1000;
constexpr int kMaxDecimals = 12;
constexpr double kMarkArm = 4;    // pixels: half a mark's cross
constexpr double kPointSize = 3;  // pixels: a point's dot
constexpr double kTickArm = 3;    // pixels: half a dimension tick
constexpr double kLostHalf = 6;   // pixels: half the side of the lost mark's square
constexpr double kDegree = 3.14159265358979323846 / 180;

// The decimals that give a unit / kPrecisionPerPixel precision.
int DecimalsFor(double unit) {
  const double step = unit / kPrecisionPerPixel;
  if (!(step > 0) || !std::isfinite(step)) return kMaxDecimals;
  return static_cast<int>(std::clamp(std::ceil(-std::log10(step)), 0.0, double{kMaxDecimals}));
}

// A number rounded to decimals places, in plain decimal form without the
// locale: no exponent, no trailing zeros, "0" for what is not finite.
// Numbers that fit scale to an integer, which is quick to write; others go
// through to_chars.
void Num(std::string& out, double v, int decimals) {
  static constexpr double kPowers[kMaxDecimals + 1] = {1,   1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                                       1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (!std::isfinite(v)) v = 0;
  const double scaled = std::round(v * kPowers[decimals]);
  char buf[400];
  std::size_t n;
  if (std::fabs(scaled) < 9e15) {
    // The digits of |scaled| with the point placed decimals from the right.
    uint64_t m = static_cast<uint64_t>(std::fabs(scaled));
    char digits[24];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + m % 10);
      m /= 10;
    } while (m != 0 || k <= decimals);
    n = 0;
    if (scaled < 0) buf[n++] = '-';
    for (int i = k - 1; i >= 0; --i) {
      buf[n++] = digits[i];
      if (i == decimals && i != 0) buf[n++] = '.';
    }
  } else {
    n = static_cast<std::size_t>(
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr - buf);
  }
  std::string_view s(buf, n);
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  if (s == "-0") s = "0";
  out += s;
}

void Hex(std::string& out, uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '#';
  for (const int shift : {0, 8, 16}) {
    const uint32_t c = (rgb >> shift) & 0xFF;
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
}

// UTF-16 as UTF-8 in XML character data or an attribute value: markup
// characters escaped, characters XML cannot hold (controls but tab, lone
// surrogates) as U+FFFD.
void Escaped(std::string& out, std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || (c < 0x20 && c != 0x09) || c == 0xFFFE || c == 0xFFFF) {
      c = 0xFFFD;
    }
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

void Pair(std::string& out, TCadPoint p, int decimals) {
  Num(out, p.x, decimals);
  out += ',';
  Num(out, -p.y, decimals);
}

// How an element is painted.
struct Paint {
  uint32_t rgb = 0;
  bool stroke = true;               // its outline is drawn (in the group's width)
  bool fill = false;                // its inside is filled
  std::span<const double> pattern;  // the stroke's pitches in mm
};

// The entities as SVG elements, y negated. Each element is built as its
// name and geometry (shape_) and then painted: a colour close to the paper
// gets a copy in the halo's grey behind it, both in one group, so that the
// halo needs no filter from the viewer.
class SvgSink final : public PreviewSink {
 public:
  SvgSink(std::string& out, double unit, Language language)
      : out_(out), unit_(unit), decimals_(DecimalsFor(unit)), language_(language) {}

  void Line(const PreviewItem& item, const TCadLineGeometry& g) override {
    Open(item);
    LineShape(g.start, g.end);
    Element(LinePaint(item.style));
    Close(item, g.start);
  }

  void Circle(const PreviewItem& item, const TCadCircleGeometry& g) override {
    Open(item);
    Begin("<circle");
    Coords(" cx=\"", g.centre, "\" cy=\"");
    Attr("\" r=\"", std::fabs(g.radius));
    shape_ += '"';
    Element(LinePaint(item.style));
    Close(item, g.centre);
  }

  void Arc(const PreviewItem& item, const TCadEllipseArc& arc) override {
    Open(item);
    if (arc.Whole()) {
      Ellipse(arc);
    } else {
      Begin("<path d=\"M");
      Point(arc.Start());
      ArcTo(arc, arc.sweep, arc.End());
      shape_ += '"';
    }
    Element(LinePaint(item.style));
    Close(item, arc.Whole() ? arc.centre : arc.Start());
  }

  void Text(const PreviewItem& item, const TCadTextGeometry& g) override {
    Open(item);
    TextElement(g, g.string, item.style.rgb);
    Close(item, g.base);
  }

  void Point(const PreviewItem& item, const TCadPointGeometry& g) override {
    Open(item);
    Begin("<circle");
    Coords(" cx=\"", g.at, "\" cy=\"");
    Attr("\" r=\"", kPointSize / 2 * unit_);
    shape_ += '"';
    Element(FillPaint(item.style.rgb, /*outline=*/false));
    Close(item, g.at);
  }

  void Mark(const PreviewItem& item, const TCadMarkGeometry& g) override {
    Open(item);
    const double a = g.angle * kDegree, arm = kMarkArm * unit_;
    const double cx = std::cos(a) * arm, sx = std::sin(a) * arm;
    Begin("<path d=\"M");
    Point({g.at.x - cx, g.at.y - sx});
    shape_ += 'L';
    Point({g.at.x + cx, g.at.y + sx});
    shape_ += 'M';
    Point({g.at.x + sx, g.at.y - cx});
    shape_ += 'L';
    Point({g.at.x - sx, g.at.y + cx});
    shape_ += '"';
    Element(StrokePaint(item.style.rgb));
    Close(item, g.at);
  }

  void Dimension(const PreviewItem& item, const TCadDimGeometry& g, const PreviewStyle& textStyle,
                 std::u16string_view shown) override {
    Open(item);
    out_ += "<g>";
    LineShape(g.line.start, g.line.end);
    Element(LinePaint(item.style));
    const double dx = g.line.end.x - g.line.start.x, dy = g.line.end.y - g.line.start.y;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
      // Ticks across both ends at 45 degrees.
      const double ux = dx / len, uy = dy / len, arm = kTickArm * unit_;
      const double tx = (ux + uy) * arm, ty = (uy - ux) * arm;
      Begin("<path d=\"");
      for (const TCadPoint& end : {g.line.start, g.line.end}) {
        shape_ += 'M';
        Point({end.x - tx, end.y - ty});
        shape_ += 'L';
        Point({end.x + tx, end.y + ty});
      }
      shape_ += '"';
      Element(StrokePaint(item.style.rgb));
    }
    TextElement(g.text, shown, textStyle.rgb);
    out_ += "</g>";
    Close(item, g.line.start);
  }

  void Solid(const PreviewItem& item, std::span<const TCadPoint> corners) override {
    Open(item);
    const TCadPoint first = corners.empty() ? TCadPoint{} : corners[0];
    if (corners.size() < 3) {
      LineShape(first, corners.size() == 2 ? corners[1] : first);
      Element(StrokePaint(item.style.rgb));
    } else {
      Begin("<polygon points=\"");
      for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0) shape_ += ' ';
        Point(corners[i]);
      }
      shape_ += '"';
      Element(FillPaint(item.style.rgb, /*outline=*/true));
    }
    Close(item, first);
  }

  void CircularSolid(const PreviewItem& item, const TCadCircularSolidGeometry& g) override {
    Open(item);
    const TCadEllipseArc arc = g.Arc();
    if (arc.Whole() && !g.ring) {
      Ellipse(arc);
    } else {
      Begin("<path");
      if (g.ring) shape_ += " fill-rule=\"evenodd\"";
      shape_ += " d=\"";
      const TCadEllipseArc inner = arc.Scaled(g.innerRadius);
      if (arc.Whole()) {
        Loop(arc);
        Loop(inner);
      } else {
        shape_ += 'M';
        Point(arc.Start());
        ArcTo(arc, arc.sweep, arc.End());
        shape_ += 'L';
        if (g.ring) {
          // Back along the inner arc.
          Point(inner.End());
          ArcTo(inner, -inner.sweep, inner.Start());
        } else {
          Point(g.centre);
        }
        shape_ += 'Z';
      }
      shape_ += '"';
    }
    Element(FillPaint(item.style.rgb, /*outline=*/true));
    Close(item, g.centre);
  }

  void Block(const PreviewItem& item, const TCadBlockGeometry& g) override {
    Open(item);
    const double arm = 4 * unit_;
    Begin("<path d=\"M");
    Point({g.at.x - arm, g.at.y});
    shape_ += 'L';
    Point({g.at.x, g.at.y + arm});
    shape_ += 'L';
    Point({g.at.x + arm, g.at.y});
    shape_ += 'L';
    Point({g.at.x, g.at.y - arm});
    shape_ += "Z\"";
    Element(StrokePaint(item.style.rgb));
    Close(item, g.at);
  }

 private:
  static Paint LinePaint(const PreviewStyle& style) { return {style.rgb, true, false, style.pattern}; }
  static Paint StrokePaint(uint32_t rgb) { return {rgb, true, false, {}}; }
  static Paint FillPaint(uint32_t rgb, bool outline) { return {rgb, outline, true, {}}; }

  // An entity that is not written back: a group of its shape (in kLostRgb),
  // its reason and the mark.
  void Open(const PreviewItem& item) {
    lost_ = item.Lost();
    if (!lost_) return;
    out_ += "<g class=\"lost\"><title>";
    for (const char c : DropReasonText(item.drop, language_)) {
      if (c == '&') {
        out_ += "&amp;";
      } else if (c == '<') {
        out_ += "&lt;";
      } else {
        out_ += c;
      }
    }
    out_ += "</title>";
  }

  void Close(const PreviewItem& item, TCadPoint anchor) {
    if (item.Lost()) {
      const double h = kLostHalf * unit_;
      out_ += "<path d=\"M";
      Pair(out_, {anchor.x - h, anchor.y - h}, decimals_);
      out_ += 'L';
      Pair(out_, {anchor.x + h, anchor.y - h}, decimals_);
      out_ += 'L';
      Pair(out_, {anchor.x + h, anchor.y + h}, decimals_);
      out_ += 'L';
      Pair(out_, {anchor.x - h, anchor.y + h}, decimals_);
      // Back at the first corner: the two diagonals.
      out_ += "ZL";
      Pair(out_, {anchor.x + h, anchor.y + h}, decimals_);
      out_ += 'M';
      Pair(out_, {anchor.x + h, anchor.y - h}, decimals_);
      out_ += 'L';
      Pair(out_, {anchor.x - h, anchor.y + h}, decimals_);
      out_ += "\" fill=\"none\"";
      Colour(out_, " stroke=\"", kLostRgb);
      Width(out_, 2);
      out_ += "/></g>";
    }
    lost_ = false;
    out_ += '\n';
  }

  // ---- building shape_

  void Begin(std::string_view open) { shape_.assign(open); }
  void Point(TCadPoint p) { Pair(shape_, p, decimals_); }
  void Coords(std::string_view xName, TCadPoint p, std::string_view yName) {
    shape_ += xName;
    Num(shape_, p.x, decimals_);
    shape_ += yName;
    Num(shape_, -p.y, decimals_);
  }
  void Attr(std::string_view name, double v) {
    shape_ += name;
    Num(shape_, v, decimals_);
  }
  void LineShape(TCadPoint a, TCadPoint b) {
    Begin("<line");
    Coords(" x1=\"", a, "\" y1=\"");
    Coords("\" x2=\"", b, "\" y2=\"");
    shape_ += '"';
  }

  // The SVG arc command to end, along arc through sweep degrees (negative:
  // clockwise in the ellipse's frame). What runs counter-clockwise in the
  // drawing still does on the picture, which is SVG's negative direction
  // (its y runs down): sweep-flag 0.
  void ArcTo(const TCadEllipseArc& arc, double sweep, TCadPoint end) {
    const double a = arc.radius, b = arc.radius * arc.ratio;
    const bool frameCounterClockwise = (a * b >= 0) == (sweep >= 0);
    shape_ += 'A';
    Num(shape_, std::fabs(a), decimals_);
    shape_ += ',';
    Num(shape_, std::fabs(b), decimals_);
    shape_ += ' ';
    Num(shape_, -arc.tilt, decimals_);
    shape_ += std::fabs(sweep) > 180 ? " 1," : " 0,";
    shape_ += frameCounterClockwise ? "0 " : "1 ";
    Point(end);
  }

  // A whole ellipse as a closed subpath of two halves.
  void Loop(const TCadEllipseArc& arc) {
    shape_ += 'M';
    Point(arc.At(arc.startAngle));
    ArcTo(arc, 180, arc.At(arc.startAngle + 180));
    ArcTo(arc, 180, arc.At(arc.startAngle + 360));
    shape_ += 'Z';
  }

  void Ellipse(const TCadEllipseArc& arc) {
    Begin("<ellipse");
    if (arc.tilt != 0 && std::isfinite(arc.tilt)) {
      // Turned about its centre: placed there, then turned.
      shape_ += " transform=\"translate(";
      Point(arc.centre);
      shape_ += ") rotate(";
      Num(shape_, -arc.tilt, decimals_);
      shape_ += ")\" cx=\"0\" cy=\"0";
    } else {
      Coords(" cx=\"", arc.centre, "\" cy=\"");
    }
    Attr("\" rx=\"", std::fabs(arc.radius));
    Attr("\" ry=\"", std::fabs(arc.radius * arc.ratio));
    shape_ += '"';
  }

  void TextElement(const TCadTextGeometry& g, std::u16string_view shown, uint32_t rgb) {
    Begin("<text");
    const double angle = g.Angle();
    if (angle != 0) {
      shape_ += " transform=\"translate(";
      Point(g.base);
      shape_ += ") rotate(";
      Num(shape_, -angle, decimals_);
      shape_ += ")\"";
    } else {
      Coords(" x=\"", g.base, "\" y=\"");
      shape_ += '"';
    }
    Attr(" font-size=\"", std::fabs(g.height));
    shape_ += '"';
    const double length = g.LengthOf(shown);
    if (length > 0 && std::isfinite(length)) {
      Attr(" textLength=\"", length);
      shape_ += "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    content_.clear();
    Escaped(content_, shown);
    Element(FillPaint(rgb, /*outline=*/false), "text");
  }

  // ---- painting

  void Colour(std::string& out, std::string_view name, uint32_t rgb) const {
    out += name;
    Hex(out, rgb);
    out += '"';
  }
  void Width(std::string& out, double pixels) const {
    out += " stroke-width=\"";
    Num(out, pixels * unit_, decimals_);
    out += '"';
  }

  // shape_ painted, closed as an empty element or around content_ (tag).
  void Element(const Paint& paint, std::string_view tag = {}) {
    const uint32_t rgb = lost_ ? kLostRgb : paint.rgb;
    const bool halo = NeedsHalo(rgb);
    if (halo) {
      out_ += "<g>";
      Painted(paint, kHaloRgb, /*halo=*/true, tag);
    }
    Painted(paint, rgb, /*halo=*/false, tag);
    if (halo) out_ += "</g>";
  }

  void Painted(const Paint& paint, uint32_t rgb, bool halo, std::string_view tag) {
    out_ += shape_;
    if (paint.fill) {
      Colour(out_, " fill=\"", rgb);
      if (paint.stroke || halo) {
        Colour(out_, " stroke=\"", rgb);
        if (halo) Width(out_, paint.stroke ? 3 : 2);
      } else {
        out_ += " stroke=\"none\"";
      }
    } else {
      Colour(out_, " stroke=\"", rgb);
      if (halo) Width(out_, 3);
    }
    if (!paint.pattern.empty()) {
      out_ += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < paint.pattern.size(); ++i) {
        if (i > 0) out_ += ' ';
        Num(out_, std::max(std::fabs(paint.pattern[i]) * kPatternPixelsPerMm, 1.0) * unit_, decimals_);
      }
      out_ += '"';
    }
    if (tag.empty()) {
      out_ += "/>";
    } else {
      out_ += '>';
      out_ += content_;
      out_ += "</";
      out_ += tag;
      out_ += '>';
    }
  }

  std::string& out_;
  double unit_;  // drawing units per pixel of the nominal size
  int decimals_;
  Language language_;
  bool lost_ = false;    // the entity being written is not written back
  std::string shape_;    // the element being built: its name and geometry
  std::string content_;  // a text element's content, escaped
};

}  // namespace

void WriteSvgPreview(const TCadData& store, const SxfMapping& mapping, std::string& out,
                     const SvgPreviewOptions& options) {
  TCadBox box = SceneBounds(store);
  if (box.Empty()) box = TCadBox{0, 0, 1, 1};
  // A line or a point has no area: it gets the other side's or one unit.
  double w = box.maxX - box.minX, h = box.maxY - box.minY;
  if (!(w > 0) && !(h > 0)) w = h = 1;
  if (!(w > 0)) w = h;
  if (!(h > 0)) h = w;
  const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
  const int longer = std::max(options.longerSide, 16);
  // A margin of 2 % and at least the lost mark's size around the box.
  const double unitGuess = std::max(w, h) / longer;
  const double margin = std::max(std::max(w, h) * 0.02, (kLostHalf + 2) * unitGuess);
  w += 2 * margin;
  h += 2 * margin;
  const double unit = std::max(w, h) / longer;
  const double pxW = std::max(1.0, std::round(w / unit)), pxH = std::max(1.0, std::round(h / unit));
  const double left = cx - w / 2, top = -(cy + h / 2);
  const int decimals = DecimalsFor(unit);

  // About a hundred bytes an entity: grown once rather than copied as it doubles.
  out.reserve(out.size() + 2048 + static_cast<std::size_t>(store.EntN) * 112);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  out += " width=\"";
  Num(out, pxW, decimals);
  out += "\" height=\"";
  Num(out, pxH, decimals);
  out += "\" viewBox=\"";
  Num(out, left, decimals);
  out += ' ';
  Num(out, top, decimals);
  out += ' ';
  Num(out, w, decimals);
  out += ' ';
  Num(out, h, decimals);
  out += "\">\n";
  out += "<rect x=\"";
  Num(out, left, decimals);
  out += "\" y=\"";
  Num(out, top, decimals);
  out += "\" width=\"";
  Num(out, w, decimals);
  out += "\" height=\"";
  Num(out, h, decimals);
  out += "\" fill=\"";
  Hex(out, kPaperRgb);
  out += "\" stroke=\"none\"/>\n";
  out += "<g id=\"entities\" fill=\"none\" stroke-width=\"";
  Num(out, unit, decimals);
  out += "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\"";
  out += " font-family=\"Noto Sans CJK JP, MS Gothic, sans-serif\">\n";
  SvgSink sink(out, unit, options.language);
  DrawScene(store, mapping, sink);
  out += "</g>\n</svg>\n";
}
