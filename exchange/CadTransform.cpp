// Moving every entity through a map of the plane; see CadTransform.h.
#include "exchange/CadTransform.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The steps the linear part is measured over: long, so that rounding near a
// far centre weighs little against them.
constexpr double kStep = 1024.0 * 1024.0;
// How far from a similarity (relative to its scale) a measured map may be.
constexpr double kTolerance = 1e-9;

// cos and sin of an angle in degrees, exact at multiples of 90 degrees.
void CosSinDeg(double degrees, double& c, double& s) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0) {
    c = 1, s = 0;
  } else if (r == 90) {
    c = 0, s = 1;
  } else if (r == 180) {
    c = -1, s = 0;
  } else if (r == 270) {
    c = 0, s = -1;
  } else {
    c = std::cos(r * kDegree), s = std::sin(r * kDegree);
  }
}

bool Finite(TCadPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// An angle in degrees kept within a turn of 0: what a rotation adds stays
// readable, and an angle already within a turn is left exactly as it was.
double WithinATurn(double degrees) {
  return std::fabs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0);
}

// The map's linear part as a rotation by angle (degrees) and a scale,
// after a mirror across the x axis when mirror is set: L = scale * R(angle)
// * (mirror ? diag(1, -1) : I).
struct Linear {
  enum class Form { Similar, Uneven, Flat } form = Form::Similar;
  bool mirror = false;
  double angle = 0, scale = 1;
  double c = 1, s = 0;  // cos and sin of angle

  // Whether directions and angles change at all; when not, they are left
  // exactly as they are.
  bool Turns() const { return mirror || angle != 0; }
  // A direction (a vector whose length says nothing), turned.
  TCadPoint Turn(TCadPoint v) const {
    if (!Turns()) return v;
    if (mirror) v.y = -v.y;
    return {c * v.x - s * v.y, s * v.x + c * v.y};
  }
  // An angle of the plane (a mark's, an ellipse's tilt), turned; a mirror
  // across the x axis after the turn mirrors it.
  double TurnAngle(double a) const {
    if (!Turns()) return a;
    return WithinATurn(mirror ? angle - a : angle + a);
  }
};

Linear Measure(TCadPoint o, TCadPoint ex, TCadPoint ey) {
  Linear l;
  const double a = (ex.x - o.x) / kStep, b = (ex.y - o.y) / kStep;
  const double cx = (ey.x - o.x) / kStep, dy = (ey.y - o.y) / kStep;
  const double det = a * dy - b * cx;
  const double scale = std::hypot(a, b);
  if (!(std::fabs(det) > 0) || !(scale > 0)) {
    l.form = Linear::Form::Flat;
    return l;
  }
  // A similarity maps ey to the image of ex turned by +90 degrees, a mirror
  // to the image turned by -90 degrees.
  l.mirror = det < 0;
  const double wantX = l.mirror ? b : -b, wantY = l.mirror ? -a : a;
  if (std::fabs(cx - wantX) > kTolerance * scale || std::fabs(dy - wantY) > kTolerance * scale) {
    l.form = Linear::Form::Uneven;
    return l;
  }
  double angle = std::atan2(b, a) / kDegree;
  if (std::fabs(angle - std::round(angle)) < kTolerance) angle = std::round(angle);
  if (angle == -180) angle = 180;
  l.angle = angle == 0 ? 0 : angle;  // never -0
  l.scale = std::fabs(scale - 1) < kTolerance ? 1 : scale;
  CosSinDeg(l.angle, l.c, l.s);
  return l;
}

// Whether a kind can follow the map, and why not.
TCadTransformRefusal Refusal(int32_t kind, const Linear& l) {
  if (l.form == Linear::Form::Uneven) {
    switch (kind) {
      case kKindLine:
      case kKindPoint:
      case kKindBlock:
      case kKindSolid2:
      case kKindSolid3:
      case kKindSolid4: return TCadTransformRefusal::None;
      default: return TCadTransformRefusal::UnevenScale;
    }
  }
  if (l.mirror && (kind == kKindText || kind == kKindDim)) return TCadTransformRefusal::MirrorsText;
  return TCadTransformRefusal::None;
}

class Mover {
 public:
  Mover(const std::function<TCadPoint(TCadPoint)>& fn, const Linear& l) : fn_(fn), l_(l) {}

  void Point(double& x, double& y) const {
    const TCadPoint p = fn_({x, y});
    x = p.x;
    y = p.y;
  }
  void Length(double& r) const {
    if (l_.scale != 1) r *= l_.scale;
  }

  void Arc(TCadEntArc& e) const {
    Point(e.cx, e.cy);
    Length(e.cr);
    e.ka = l_.TurnAngle(e.ka);
    // Mirrored, its own angles change sides: the arc runs from the mirror image of its end to that of its
    // start.
    if (l_.mirror) {
      const double sa = e.sa;
      e.sa = -e.ea;
      e.ea = -sa;
    }
  }
  template <class Solid>
  void CircularSolid(Solid& e) const {
    Point(e.cx, e.cy);
    Length(e.cr);
    e.ka = l_.TurnAngle(e.ka);
    // Mirrored, the sector sweeps the same way from the image of its far end.
    if (l_.mirror) e.sa = e.da == 0 || std::fabs(e.da) >= 360 ? -e.sa : -(e.sa + e.da);
  }
  void Text(TCadEntText& t) const {
    Point(t.x1, t.y1);
    const TCadPoint d = l_.Turn({t.x2, t.y2});
    t.x2 = d.x;
    t.y2 = d.y;
    if (l_.scale != 1) {
      // A numbered style's sizes are the drawing's: the text keeps them as its own.
      t.cn = 0;
      Length(t.mw);
      Length(t.mh);
      Length(t.md);
    }
  }

 private:
  const std::function<TCadPoint(TCadPoint)>& fn_;
  const Linear& l_;
};

}  // namespace

TCadTransformResult Transform(TCadData& store, const std::function<TCadPoint(TCadPoint)>& fn) {
  TCadTransformResult result;
  const TCadPoint o = fn({0, 0}), ex = fn({kStep, 0}), ey = fn({0, kStep});
  if (!Finite(o) || !Finite(ex) || !Finite(ey)) {
    result.refused = TCadTransformRefusal::NotFinite;
    return result;
  }
  const Linear l = Measure(o, ex, ey);
  if (l.form == Linear::Form::Flat) {
    result.refused = TCadTransformRefusal::Flattens;
    return result;
  }
  // All or nothing: every entity is asked before any moves.
  for (int32_t i = 0; i < store.EntN; ++i) {
    const int32_t kind = store.EntNo[i].yn;
    const TCadTransformRefusal why = Refusal(kind, l);
    if (why != TCadTransformRefusal::None) {
      result.refused = why;
      result.pos = i;
      result.kind = kind;
      return result;
    }
  }

  const Mover m(fn, l);
  for (TCadEntLine& e : store.EntLine) {
    m.Point(e.x1, e.y1);
    m.Point(e.x2, e.y2);
  }
  for (TCadEntCircle& e : store.EntCirc) {
    m.Point(e.cx, e.cy);
    m.Length(e.cr);
  }
  for (TCadEntArc& e : store.EntArc) m.Arc(e);
  for (TCadEntText& e : store.EntText) m.Text(e);
  for (TCadEntPnt& e : store.EntPnt) m.Point(e.px, e.py);
  for (TCadEntMark& e : store.EntMark) {
    m.Point(e.px, e.py);
    m.Length(e.bai);
    e.ang = l.TurnAngle(e.ang);
  }
  for (TCadEntDim& e : store.EntDim) {
    m.Point(e.lin.x1, e.lin.y1);
    m.Point(e.lin.x2, e.lin.y2);
    m.Text(e.txt);
  }
  for (TCadEntBlk& e : store.EntBlk) m.Point(e.px, e.py);
  for (TCadEntSld2& e : store.EntSld2) {
    m.Point(e.x1, e.y1);
    m.Point(e.x2, e.y2);
  }
  for (TCadEntSld3& e : store.EntSld3) {
    m.Point(e.x1, e.y1);
    m.Point(e.x2, e.y2);
    m.Point(e.x3, e.y3);
  }
  for (TCadEntSld4& e : store.EntSld4) {
    m.Point(e.x1, e.y1);
    m.Point(e.x2, e.y2);
    m.Point(e.x3, e.y3);
    m.Point(e.x4, e.y4);
  }
  for (TCadEntSldC& e : store.EntSldC) m.CircularSolid(e);
  for (TCadEntSldC& e : store.EntSldE) m.CircularSolid(e);
  for (TCadEntSldD& e : store.EntSldO) {
    m.CircularSolid(e);
    m.Length(e.ri);
  }
  for (TCadEntSldD& e : store.EntSldG) {
    m.CircularSolid(e);
    m.Length(e.ri);
  }
  result.moved = store.EntN;
  return result;
}

std::string_view TransformRefusalText(TCadTransformRefusal why, Language language) {
  const bool ja = language == Language::Japanese;
  switch (why) {
    case TCadTransformRefusal::None: return ja ? "完了" : "done";
    case TCadTransformRefusal::NotFinite:
      return ja ? "変換の値が数になっていない" : "the map gives values that are not finite";
    case TCadTransformRefusal::Flattens:
      return ja ? "変換が図形を線や点につぶしてしまう" : "the map folds the drawing onto a line or a point";
    case TCadTransformRefusal::MirrorsText: return ja ? "文字は裏返せない" : "a text cannot be mirrored";
    case TCadTransformRefusal::UnevenScale:
      return ja ? "縦横で倍率が違うと、円・円弧・文字などは形を保てない"
                : "an uneven scale or a shear would distort circles, arcs, texts and marks";
  }
  return ja ? "理由不明" : "unknown reason";
}
