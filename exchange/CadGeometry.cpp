// The geometry of the entities and their boxes; see CadGeometry.h.
#include "exchange/CadGeometry.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "common/MyFunc.h"
#include "exchange/CadKinds.h"
#include "exchange/EntityRules.h"

namespace {

// Turns stored entity records into named geometry and computes the axis-parallel boxes they cover.
// A store position goes through GeometryAt, which picks the Geometry overload for the record's
// type, and the resulting variant goes to Bounds, which picks the rule for its shape. Arcs and
// circular solids are first brought to one form, TCadEllipseArc, so a single routine finds the
// extremes of both. Boxes are built up through TCadBox::Add, which drops points that are not
// finite, so bad numbers pass through the arithmetic and are left out there. Nothing is cached:
// each call reads the store again.
constexpr double kDegree = std::numbers::pi / 180.0;

struct CosSin {
  double c, s;
};

// cos and sin of an angle in degrees, exact at multiples of 90 degrees, so
// that an arc of a quarter turn ends exactly on its axis.
CosSin CosSinDeg(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  // The exact comparisons work because fmod is exact and negative angles have been lifted by a
  // turn: -90 becomes 270 and gives {0, -1}. An angle that is not finite matches none of them and
  // yields NaN.
  if (r == 0) return {1, 0};
  if (r == 90) return {0, 1};
  if (r == 180) return {-1, 0};
  if (r == 270) return {0, -1};
  return {std::cos(r * kDegree), std::sin(r * kDegree)};
}

// Where angle lies after start, counter-clockwise: [0, 360).
double AngleAfter(double angle, double start) {
  // For angle 10 and start 350, fmod gives -340, lifted to 20.
  double r = std::fmod(angle - start, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// A sweep as circular solids keep it (sa and da) in the arc's form: 0, a
// whole turn or more, or no number at all is the whole ellipse; a negative
// sweep runs clockwise, so it starts at its other end.
void SolidSweep(double sa, double da, double& start, double& sweep) {
  start = sa;
  sweep = 360;
  if (!std::isfinite(da) || da == 0 || std::fabs(da) >= 360) return;
  if (da < 0) {
    // sa 90 with da -30 becomes start 60 and sweep 30, the same points run counter-clockwise.
    start = sa + da;
    sweep = -da;
  } else {
    sweep = da;
  }
}

bool Finite(TCadPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Half-width characters take half a character's width: ASCII (controls
// included) and the half-width katakana.
bool HalfWidth(char16_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

TCadBox PointBox(TCadPoint p) {
  TCadBox box;
  box.Add(p);
  return box;
}

}  // namespace

// ---- points and boxes

void TCadBox::Add(TCadPoint p) {
  if (!Finite(p)) return;
  // These are four separate tests, not else-ifs: in an empty box the first point must set both the
  // minimum and the maximum.
  if (p.x < minX) minX = p.x;
  if (p.x > maxX) maxX = p.x;
  if (p.y < minY) minY = p.y;
  if (p.y > maxY) maxY = p.y;
}

void TCadBox::Add(const TCadBox& other) {
  if (other.Empty()) return;
  Add(TCadPoint{other.minX, other.minY});
  Add(TCadPoint{other.maxX, other.maxY});
}

// ---- elliptic arcs

TCadPoint TCadEllipseArc::At(double angle) const {
  const CosSin t = CosSinDeg(angle);
  const CosSin k = CosSinDeg(tilt);
  // u and v are the point in the ellipse's own frame; the tilt is applied last. With radius 10,
  // ratio 0.5, tilt 90 and angle 90, u is 0 and v is 5, which lands at centre + (-5, 0).
  const double u = radius * t.c;
  const double v = radius * ratio * t.s;
  return {centre.x + u * k.c - v * k.s, centre.y + u * k.s + v * k.c};
}

TCadEllipseArc TCadEllipseArc::Scaled(double newRadius) const {
  TCadEllipseArc arc = *this;
  arc.radius = newRadius;
  return arc;
}

double ArcSweep(double startAngle, double endAngle) {
  const double d = endAngle - startAngle;
  if (!std::isfinite(d)) return 360;
  double r = std::fmod(d, 360.0);
  // Zero is lifted too, unlike in AngleAfter, so equal angles give 360 and not an empty arc. From
  // 350 to 10 the remainder -340 becomes 20.
  if (r <= 0) r += 360.0;
  return r;
}

TCadEllipseArc TCadArcGeometry::Arc() const {
  return {centre, radius, ratio, tilt, startAngle, ArcSweep(startAngle, endAngle)};
}

TCadEllipseArc TCadCircularSolidGeometry::Arc() const {
  TCadEllipseArc arc{centre, radius, ratio, tilt, 0, 360};
  SolidSweep(startAngle, sweep, arc.startAngle, arc.sweep);
  return arc;
}

// ---- texts

double TCadTextGeometry::Angle() const {
  // Not left to atan2, which tells signed zeros apart and can return half a turn for (0, -0).
  if (direction.x == 0 && direction.y == 0) return 0;
  return std::atan2(direction.y, direction.x) / kDegree;
}

double TCadTextGeometry::LengthOf(std::u16string_view s) const {
  double length = 0;
  int32_t characters = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // A surrogate pair is one (full-width) character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;
    // c is still the high surrogate when a pair was skipped, so the pair counts as full width.
    length += HalfWidth(c) ? width / 2 : width;
    ++characters;
  }
  // Spacing lies only between characters: with width 4 and spacing 1, one half-width and one
  // full-width character take 2 + 4 + 1 = 7. An empty string stays at 0.
  if (characters > 1) length += spacing * (characters - 1);
  return length;
}

void TCadTextGeometry::CornersOf(std::u16string_view s, TCadPoint (&corners)[4]) const {
  const double norm = std::hypot(direction.x, direction.y);
  // Written as !(norm > 0) so that NaN is caught along with zero, before the division below.
  if (!(norm > 0) || !std::isfinite(norm)) {
    for (TCadPoint& c : corners) c = base;
    return;
  }
  const double ux = direction.x / norm, uy = direction.y / norm;
  const double length = LengthOf(s);
  corners[0] = base;
  corners[1] = {base.x + ux * length, base.y + uy * length};
  // (-uy, ux) is the baseline's unit vector turned 90 degrees counter-clockwise. For base (0, 0),
  // direction (0, 5), length 10 and height 3, the corners are (0, 0), (0, 10), (-3, 10) and (-3,
  // 0).
  corners[2] = {corners[1].x - uy * height, corners[1].y + ux * height};
  corners[3] = {base.x - uy * height, base.y + ux * height};
}

std::u16string TCadDimGeometry::ShownText() const {
  if (!showsLength) return std::u16string(text.string);
  return FloatToStrS(entity_rules::DimensionLength(line.start.x, line.start.y, line.end.x, line.end.y));
}

// ---- reading records

TCadLineGeometry Geometry(const TCadEntLine& e) { return {{e.x1, e.y1}, {e.x2, e.y2}, e.CrvNo}; }

TCadCircleGeometry Geometry(const TCadEntCircle& e) { return {{e.cx, e.cy}, e.cr}; }

// The values fill the struct by position, and here the angles come before ratio and tilt, whereas
// circular solids have ratio and tilt first. All are doubles, so a swapped pair would still
// compile.
TCadArcGeometry Geometry(const TCadEntArc& e) { return {{e.cx, e.cy}, e.cr, e.sa, e.ea, e.he, e.ka}; }

TCadTextGeometry Geometry(const TCadEntText& e) {
  return {{e.x1, e.y1}, {e.x2, e.y2}, e.mw, e.mh, e.md, e.st, e.no, e.cn, e.cc, e.fo};
}

TCadPointGeometry Geometry(const TCadEntPnt& e) { return {{e.px, e.py}}; }

TCadMarkGeometry Geometry(const TCadEntMark& e) { return {{e.px, e.py}, e.bai, e.ang, e.cod}; }

TCadDimGeometry Geometry(const TCadEntDim& e) {
  return {Geometry(e.lin), Geometry(e.txt), !HasNonSpc(e.txt.st)};
}

TCadBlockGeometry Geometry(const TCadEntBlk& e) { return {{e.px, e.py}, e.nam}; }

TCadSolidGeometry Geometry(const TCadEntSld2& e) {
  // The unused corners are (0, 0), not absent; readers must stop at the count, or the origin would
  // join the shape.
  return {2, {{e.x1, e.y1}, {e.x2, e.y2}, {}, {}}, e.Color};
}

TCadSolidGeometry Geometry(const TCadEntSld3& e) {
  return {3, {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {}}, e.Color};
}

TCadSolidGeometry Geometry(const TCadEntSld4& e) {
  return {4, {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}}, e.Color};
}

TCadCircularSolidGeometry Geometry(const TCadEntSldC& e) {
  return {{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, e.da, false, 0, e.fl, e.Color};
}

TCadCircularSolidGeometry Geometry(const TCadEntSldD& e) {
  return {{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, e.da, true, e.ri, 0, e.Color};
}

TCadGeometry GeometryAt(const TCadData& store, int32_t pos) {
  // The check must come before EntNo[pos], because the list's operator[] tests no range.
  if (pos < 0 || pos >= store.EntN) return {};
  // Both callbacks name TCadGeometry as their result, since VisitEntity needs one return type; the
  // kind tag is ignored and the record's type selects the overload.
  return VisitEntity(
      store, store.EntNo[pos], [](auto, const auto& e) -> TCadGeometry { return Geometry(e); },
      []() -> TCadGeometry { return {}; });
}

// ---- boxes

// The ends, and the points where x or y is extreme that lie within the
// sweep: x'(t) = 0 at t = atan2(-b sin k, a cos k) and half a turn on, y'(t)
// = 0 at atan2(b cos k, a sin k) and half a turn on (a, b the semi-axes, k
// the tilt).
TCadBox Bounds(const TCadEllipseArc& arc) {
  TCadBox box;
  box.Add(arc.Start());
  box.Add(arc.End());
  const CosSin k = CosSinDeg(arc.tilt);
  const double a = arc.radius, b = arc.radius * arc.ratio;
  const double xExtreme = std::atan2(-b * k.s, a * k.c) / kDegree;
  const double yExtreme = std::atan2(b * k.c, a * k.s) / kDegree;
  for (const double t : {xExtreme, xExtreme + 180, yExtreme, yExtreme + 180}) {
    if (!std::isfinite(t)) continue;
    // For radius 10, start 0 and sweep 120 without tilt, the candidates are 0, 180, 90 and 270; 0
    // and 90 lie within the sweep, so with the ends the box is x -5..10, y 0..10. Whole() is
    // tested first so that an ellipse whose start angle is not finite still gets its extremes.
    if (arc.Whole() || AngleAfter(t, arc.startAngle) <= arc.sweep) box.Add(arc.At(t));
  }
  return box;
}

TCadBox Bounds(const TCadLineGeometry& g) {
  TCadBox box;
  box.Add(g.start);
  box.Add(g.end);
  return box;
}

TCadBox Bounds(const TCadCircleGeometry& g) {
  const double r = std::fabs(g.radius);
  TCadBox box;
  box.Add(TCadPoint{g.centre.x - r, g.centre.y - r});
  box.Add(TCadPoint{g.centre.x + r, g.centre.y + r});
  return box;
}

TCadBox Bounds(const TCadArcGeometry& g) { return Bounds(g.Arc()); }

TCadBox Bounds(const TCadTextGeometry& g) {
  TCadPoint corners[4];
  g.Corners(corners);
  TCadBox box;
  for (const TCadPoint& c : corners) box.Add(c);
  return box;
}

TCadBox Bounds(const TCadDimGeometry& g) {
  TCadBox box = Bounds(g.line);
  TCadPoint corners[4];
  // The blanks stored and the length shown differ in extent, so the corners are measured on the
  // shown string, with the stored text's base, direction and sizes.
  if (g.showsLength) {
    g.text.CornersOf(g.ShownText(), corners);
  } else {
    g.text.Corners(corners);
  }
  for (const TCadPoint& c : corners) box.Add(c);
  return box;
}

TCadBox Bounds(const TCadSolidGeometry& g) {
  TCadBox box;
  // The second test keeps the loop inside the array whatever the count says.
  for (int32_t i = 0; i < g.corners && i < 4; ++i) box.Add(g.corner[i]);
  return box;
}

TCadBox Bounds(const TCadCircularSolidGeometry& g) {
  const TCadEllipseArc arc = g.Arc();
  TCadBox box = Bounds(arc);
  // Radius 10 from 30 to 60 degrees spans only 5..8.66 in x; a sector's centre extends that to 0,
  // a ring's inner arc of radius 4 to 2. A whole ellipse already surrounds its centre.
  if (g.ring) {
    box.Add(Bounds(arc.Scaled(g.innerRadius)));
  } else if (!arc.Whole()) {
    box.Add(g.centre);
  }
  return box;
}

TCadBox Bounds(const TCadGeometry& geometry) {
  return std::visit(
      [](const auto& g) -> TCadBox {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<G, TCadPointGeometry> || std::is_same_v<G, TCadMarkGeometry> ||
                             std::is_same_v<G, TCadBlockGeometry>) {
          return PointBox(g.at);
        } else {
          // Each remaining alternative needs a Bounds overload of its own. Without one, g would
          // convert back to TCadGeometry and this function would call itself without end.
          return Bounds(g);
        }
      },
      geometry);
}

TCadBox EntityBounds(const TCadData& store, int32_t pos) { return Bounds(GeometryAt(store, pos)); }

TCadBox SelectionBounds(const TCadData& store, TCadBoundsOf which) {
  TCadBox box;
  for (int32_t i = 0; i < store.EntN; ++i) {
    // i is a position in the index, as for EntityBounds, not a number within a kind's list.
    if (which == TCadBoundsOf::Written && store.WhyUnwritable(i) != TCadDrop::None) continue;
    box.Add(EntityBounds(store, i));
  }
  return box;
}
