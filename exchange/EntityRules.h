// The rules the reader, the writers and the appenders share: the tolerances
// geometry is compared with, what makes an entity degenerate, how a solid
// with doubled corners is reduced, the ranges of attribute values and what
// takes the place of one out of range, and how a text takes its style.
// Internal to the exchange library.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"

namespace entity_rules {

// ---- tolerances and degenerate geometry

// Geometry tolerance of the writers and appenders.
inline constexpr double kTol = 1e-10;
// The reader reduces solids with a tighter one: a solid the host drew is
// only reduced where its corners are the same to the last digits.
inline constexpr double kReadTol = 1e-12;

struct Point {
  double x, y;
};

// Two points coincide when both coordinate differences are strictly below kTol.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kTol && std::fabs(y1 - y2) < kTol;
}
inline bool Coincide(Point a, Point b) { return Coincide(a.x, a.y, b.x, b.y); }

// The reader's test: differences up to and including kReadTol.
inline bool CoincideOnRead(Point a, Point b) {
  return std::fabs(a.x - b.x) <= kReadTol && std::fabs(a.y - b.y) <= kReadTol;
}

inline bool IsZero(double v) { return std::fabs(v) <= kTol; }

// Signed test: a negative radius is as missing as a zero one.
inline bool NoRadius(double r) { return r <= kTol; }

// A ring needs a radius, an inner radius strictly between kTol and the radius
// less kTol, and a ratio. Written as a positive test so that a NaN inner
// radius is refused.
inline bool RingValid(double r, double h, double ri) {
  return !NoRadius(r) && ri > kTol && ri < r - kTol && !IsZero(h);
}

// The fill codes a circular solid (kind 12) and a sector (kind 13) take.
inline bool SolidCCodeValid(int32_t cod) { return cod == 0 || cod == 5 || cod == 100 || cod == -1; }
inline bool SolidDCodeValid(int32_t cod) { return cod == 0 || cod == 100; }

// (x2, y2) of a text is its direction and size, so (0, 0) is no text.
inline bool NoDirection(double x2, double y2) { return IsZero(x2) && IsZero(y2); }

// The length of a dimension line as its text shows it: rounded half up to a
// multiple of 1e-10 in extended precision. trunc rather than an integer cast
// keeps huge or non-finite lengths defined.
inline double DimensionLength(double x1, double y1, double x2, double y2) {
  const long double steps = std::trunc(static_cast<long double>(Dist2P(x1, y1, x2, y2)) / 1e-10L + 0.5L);
  return static_cast<double>(steps * 1e-10L);
}

// ---- what an emitter leaves out, and why (TCadDrop::None: it writes)

inline TCadDrop LineDrop(double x1, double y1, double x2, double y2) {
  return Coincide(x1, y1, x2, y2) ? TCadDrop::NoLength : TCadDrop::None;
}
inline TCadDrop CircleDrop(double r) { return NoRadius(r) ? TCadDrop::NoRadius : TCadDrop::None; }
inline TCadDrop ArcDrop(double r, double h) {
  if (NoRadius(r)) return TCadDrop::NoRadius;
  return IsZero(h) ? TCadDrop::NoRatio : TCadDrop::None;
}
inline TCadDrop TextDrop(double x2, double y2, std::u16string_view m) {
  if (NoDirection(x2, y2)) return TCadDrop::NoDirection;
  return HasNonSpc(m) ? TCadDrop::None : TCadDrop::NoText;
}
// A dimension of no text shows its length instead, so only the line and the
// direction count.
inline TCadDrop DimDrop(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  if (Coincide(lx1, ly1, lx2, ly2)) return TCadDrop::NoLength;
  return NoDirection(tx2, ty2) ? TCadDrop::NoDirection : TCadDrop::None;
}
inline TCadDrop Solid2Drop(double x1, double y1, double x2, double y2) {
  return Coincide(x1, y1, x2, y2) ? TCadDrop::NoLength : TCadDrop::None;
}
inline TCadDrop Solid3Drop(Point a, Point b, Point c) {
  return (Coincide(a, b) || Coincide(b, c) || Coincide(c, a)) ? TCadDrop::NoArea : TCadDrop::None;
}
inline TCadDrop CircularSolidDrop(double r, double h, bool codeValid) {
  if (NoRadius(r)) return TCadDrop::NoRadius;
  if (IsZero(h)) return TCadDrop::NoRatio;
  return codeValid ? TCadDrop::None : TCadDrop::FillCode;
}
inline TCadDrop SolidCDrop(double r, double h, int32_t cod) {
  return CircularSolidDrop(r, h, SolidCCodeValid(cod));
}
inline TCadDrop SolidDDrop(double r, double h, int32_t cod) {
  return CircularSolidDrop(r, h, SolidDCodeValid(cod));
}
inline TCadDrop RingDrop(double r, double h, double ri) {
  if (RingValid(r, h, ri)) return TCadDrop::None;
  if (NoRadius(r)) return TCadDrop::NoRadius;
  return IsZero(h) ? TCadDrop::NoRatio : TCadDrop::InnerRadius;
}

// ---- solids with doubled corners

// What a written solid of four points becomes: a quadrilateral with one
// doubled corner is the triangle of the other three; one folded onto its
// diagonal (P1 = P3 or P2 = P4) has no area. The first matching pair decides.
struct QuadReduction {
  int32_t corners;  // 4 as it is, 3 the triangle tri, 0 nothing
  int32_t tri[3];
};
inline QuadReduction ReduceQuad(const Point (&p)[4]) {
  if (Coincide(p[0], p[1])) return {3, {0, 2, 3}};
  if (Coincide(p[0], p[2])) return {0, {}};
  if (Coincide(p[0], p[3])) return {3, {0, 1, 2}};
  if (Coincide(p[1], p[2])) return {3, {0, 1, 3}};
  if (Coincide(p[1], p[3])) return {0, {}};
  if (Coincide(p[2], p[3])) return {3, {0, 1, 2}};
  return {4, {}};
}

// A four-point solid is written as what ReduceQuad makes of it.
inline TCadDrop Solid4Drop(const Point (&p)[4]) {
  const QuadReduction r = ReduceQuad(p);
  if (r.corners == 0) return TCadDrop::NoArea;
  if (r.corners == 3) return Solid3Drop(p[r.tri[0]], p[r.tri[1]], p[r.tri[2]]);
  return TCadDrop::None;
}

// What a solid read with three or four points is stored as: the corners kept,
// in order. The reader never drops a solid; it keeps at least two points.
struct ReadSolidShape {
  int32_t corners;  // 2, 3 or 4
  int32_t at[4];
};
inline ReadSolidShape ReduceReadSolid(Point p1, Point p2, Point p3) {
  if (CoincideOnRead(p1, p2)) return {2, {0, 2}};
  if (CoincideOnRead(p2, p3)) return {2, {0, 1}};
  return {3, {0, 1, 2}};
}
inline ReadSolidShape ReduceReadSolid(Point p1, Point p2, Point p3, Point p4) {
  const bool c12 = CoincideOnRead(p1, p2), c13 = CoincideOnRead(p1, p3), c23 = CoincideOnRead(p2, p3);
  const bool c14 = CoincideOnRead(p1, p4), c24 = CoincideOnRead(p2, p4), c34 = CoincideOnRead(p3, p4);
  if (c12 && c13) return {2, {0, 3}};
  if (c23 && c24) return {2, {0, 1}};
  if (c12 && c34) return {2, {0, 2}};
  if (c14 || c24 || c34) return {3, {0, 1, 2}};
  if (c13 || c23) return {3, {0, 1, 3}};
  if (c12) return {3, {0, 2, 3}};
  return {4, {0, 1, 2, 3}};
}

// ---- attribute ranges

// Widths above this, and negative ones, become 0; -1 is the host's current width.
inline constexpr int32_t kMaxWidth = 30000;
inline int32_t Width(int32_t wid, int32_t curWid) {
  if (wid == -1) wid = curWid;
  return (wid < 0 || wid > kMaxWidth) ? 0 : wid;
}

// Text bases 0..8; anything else is 0.
inline int32_t TextBase(int32_t mbs) { return (mbs < 0 || mbs > 8) ? 0 : mbs; }

// Mark codes -7..11; anything else is -3. A zero scale is 1.
inline int32_t MarkCode(int32_t cod) { return (cod < -7 || cod > 11) ? -3 : cod; }
inline double MarkScale(double bai) { return IsZero(bai) ? 1.0 : bai; }

// A solid colour is an RGB value; anything else is black.
inline constexpr int32_t kMaxSolidColour = 0xFFFFFF;
inline int32_t SolidColour(int32_t col) { return (col < 0 || col > kMaxSolidColour) ? 0 : col; }
inline int32_t SolidColour(int32_t r, int32_t g, int32_t b) {
  auto component = [](int32_t v) { return (v < 0 || v > 255) ? 0 : v; };
  return MakeRGB(component(r), component(g), component(b));
}

// The attribute bits 1..16 kept; the host never takes "z4" together with
// "z5", so bit 8 is dropped under bit 16.
inline int32_t AttrBits(int32_t att) {
  int32_t bits = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) bits |= 8;
  return bits;
}

// An empty font name or "<>" is the host's current font.
inline std::u16string_view Font(std::u16string_view fnt, const std::u16string& curFont) {
  return (fnt.empty() || fnt == u"<>") ? std::u16string_view(curFont) : fnt;
}

// A text style: number 1..10 a numbered style, 0 the sizes and colour given.
// A number out of range takes the host's current style, and when that is 0
// its sizes and colour too.
struct TextStyle {
  int32_t mjs;
  double mw, mh, md;
  int32_t col;
};
inline TextStyle ResolveTextStyle(const TCadData& cad, TextStyle s) {
  if (s.mjs < 0 || s.mjs > 10) {
    s.mjs = cad.CurMjs;
    if (s.mjs == 0) s = {0, cad.CurMjsW, cad.CurMjsH, cad.CurMjsD, cad.CurMjsC};
  }
  return s;
}

// A text or dimension text takes its base, style, sizes, colour and font
// from the current values; a numbered style supplies its own sizes and colour.
inline void FillTextStyle(const TCadData& cad, TCadEntText& t) {
  t.cc = cad.w_Mbs;
  t.cn = cad.w_Mjs;
  // t.cn rather than cad.w_Mjs from here: t may lie in the store itself, so
  // every read of the store after a write to t is a fresh load (a few per
  // cent of the reader's time).
  if (t.cn >= 1 && t.cn <= 10) {
    const TCadMojisyu& style = cad.Mojisyu[t.cn];
    t.mw = style.MjsW;
    t.mh = style.MjsH;
    t.md = style.MjsD;
    t.att.Col = style.MjsC;
  } else {
    t.mw = cad.w_MjsW;
    t.mh = cad.w_MjsH;
    t.md = cad.w_MjsD;
    t.att.Col = cad.w_MjsC;
  }
  t.fo = cad.w_Font;
}

}  // namespace entity_rules
