// TCadData's appender role: the attribute setters A_LGrp .. A_Attr and the
// entity appenders A_Line .. A_SolidG, each also with a leading TCadEntAttr.
//
// The setters only change the current values (w_...) that the next appended
// entity receives; they write no record. An appender refuses degenerate
// geometry with the emitters' 1e-10 tolerances and then leaves the store
// unchanged and returns false; otherwise it adds one index entry and one
// record of its kind. Nothing throws on bad data: out-of-range arguments are
// replaced by fixed values.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"

namespace {

using entity_rules::Coincide;
using entity_rules::FillTextStyle;
using entity_rules::IsZero;
using entity_rules::NoDirection;
using entity_rules::NoRadius;

// The with-attribute overloads: the plain appender runs; when it added a
// record, that record's attributes become `at`. `at` is copied first: it may
// be a record of the list the appender grows.
template <class T, class Append>
bool AppendWithAttr(TCadList<T>& list, const int32_t& count, const TCadEntAttr& at, Append append) {
  const TCadEntAttr attr = at;
  // The count decides, not the result of the appender. A_Solid4 may return true after storing a
  // triangle in EntSld3; EntSld4N is then unchanged, and writing to its last record would give
  // `at` to an older solid, or index -1 when the list is empty.
  const int32_t before = count;
  const bool added = append();
  if (count != before) list[count - 1].att = attr;
  // True therefore means that something was stored, not that it went into this list.
  return added;
}

}  // namespace

// ---- attribute setters

void TCadData::A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }

void TCadData::A_Lay(int32_t lay) { w_Lay = lay; }

// In kModePosition col is a position in the colour list and is turned into a code first; in other
// modes it is taken as a code already. The RGB value in aCol is derived from the final code, so
// the conversion has to come first.
void TCadData::A_Col(int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  w_Col = col;
  aCol = ColCodeToRGB(col);
}

void TCadData::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == kModePosition) ltp = LtpIndexToCode(ltp);
  w_Ltp = ltp;
}

// The rule gets CurWid along with the argument, so the width kept in w_Wid may differ from the one
// passed in.
void TCadData::A_Wid(int32_t wid) { w_Wid = entity_rules::Width(wid, CurWid); }

// The five values are resolved together, and the resolved ones are kept, not the arguments. A
// position must become a code before that, since ResolveTextStyle gets the colour as a code. aCol
// follows the resolved colour too, which may differ from col.
void TCadData::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  const entity_rules::TextStyle style = entity_rules::ResolveTextStyle(*this, {mjs, mw, mh, md, col});
  w_MjsW = style.mw;
  w_MjsH = style.mh;
  w_MjsD = style.md;
  w_MjsC = style.col;
  w_Mjs = style.mjs;
  aCol = ColCodeToRGB(style.col);
}

void TCadData::A_Mbs(int32_t mbs) { w_Mbs = entity_rules::TextBase(mbs); }

void TCadData::A_Font(std::u16string_view fnt) {
  // A copy first: fnt may view w_Font or CurFont itself.
  std::u16string font(entity_rules::Font(fnt, CurFont));
  w_Font = std::move(font);
}

// Points and marks have a colour of their own: A_Ten and A_Mark read w_PtCol, and w_Col is left
// alone here. aCol is shared with A_Col and A_Mjs, so it shows whichever setter ran last.
void TCadData::A_PCol(int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  w_PtCol = col;
  aCol = ColCodeToRGB(col);
}

// The solid colour is kept apart from w_Col and goes into a solid's Color field, not into its
// attributes. aSCol mirrors the value after the rule was applied.
void TCadData::A_SCol(int32_t col) {
  w_SlCol = entity_rules::SolidColour(col);
  aSCol = w_SlCol;
}

void TCadData::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  w_SlCol = entity_rules::SolidColour(r, g, b);
  aSCol = w_SlCol;
}

void TCadData::A_Attr(int32_t att) { w_Attr = entity_rules::AttrBits(att); }

// ---- entity appenders

bool TCadData::A_Line(double ax1, double ay1, double ax2, double ay2) {
  // Every appender makes its refusals before AddEntNo. A return after that call would leave an
  // index entry with no record behind it.
  if (Coincide(ax1, ay1, ax2, ay2)) return false;
  // AddEntNo must run before Grow: it is handed the count while that still equals the new record's
  // zero-based index. With three lines stored it gets 3, and Grow then makes the fourth record,
  // EntLine[3].
  AddEntNo(kKindLine, EntLineN);
  TCadEntLine& e = EntLine.Grow(EntLineN);
  GetCurAttr(e.att);
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  return true;
}

bool TCadData::A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  return AppendWithAttr(EntLine, EntLineN, at, [&] { return A_Line(ax1, ay1, ax2, ay2); });
}

// A point has no degenerate form, so nothing is refused and the result is always true.
bool TCadData::A_Ten(double ax, double ay) {
  AddEntNo(kKindPoint, EntPntN);
  TCadEntPnt& e = EntPnt.Grow(EntPntN);
  GetCurAttr(e.att);
  // This has to follow GetCurAttr, which fills the whole attribute block; the point colour then
  // replaces the colour it set.
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  return true;
}

// `at` is applied after the plain appender has run, so at.Col wins over w_PtCol here.
bool TCadData::A_Ten(const TCadEntAttr& at, double ax, double ay) {
  return AppendWithAttr(EntPnt, EntPntN, at, [&] { return A_Ten(ax, ay); });
}

// Code and scale are corrected, never refused, by the same two rules S_Mark uses. The corrected
// values are what the record stores.
bool TCadData::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  acod = entity_rules::MarkCode(acod);
  abai = entity_rules::MarkScale(abai);
  AddEntNo(kKindMark, EntMarkN);
  TCadEntMark& e = EntMark.Grow(EntMarkN);
  GetCurAttr(e.att);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
  return true;
}

bool TCadData::A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod) {
  return AppendWithAttr(EntMark, EntMarkN, at, [&] { return A_Mark(ax, ay, abai, aang, acod); });
}

bool TCadData::A_Circle(double ax, double ay, double ar) {
  if (NoRadius(ar)) return false;
  AddEntNo(kKindCircle, EntCircN);
  TCadEntCircle& e = EntCirc.Grow(EntCircN);
  GetCurAttr(e.att);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  return true;
}

bool TCadData::A_Circle(const TCadEntAttr& at, double ax, double ay, double ar) {
  return AppendWithAttr(EntCirc, EntCircN, at, [&] { return A_Circle(ax, ay, ar); });
}

// Only the radius can refuse an arc. The start angle, end angle and tilt are stored as given.
bool TCadData::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
  if (NoRadius(ar)) return false;
  // Unlike S_Arc, which refuses it, a zero ratio is stored as a round arc.
  if (IsZero(ah)) ah = 1.0;
  AddEntNo(kKindArc, EntArcN);
  TCadEntArc& e = EntArc.Grow(EntArcN);
  GetCurAttr(e.att);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.sa = asa;
  e.ea = aea;
  e.he = ah;
  e.ka = aka;
  return true;
}

bool TCadData::A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa, double aea,
                     double ah, double aka) {
  return AppendWithAttr(EntArc, EntArcN, at, [&] { return A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

bool TCadData::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am) {
  // A kind outside 0 to 9 becomes 0, so 12 is stored as 0, which S_Text writes as an ordinary
  // text.
  if (ano < 0 || ano > 9) ano = 0;
  // The second pair is a direction, not an end point: (0, 0) is refused, while a pair equal to the
  // first point, such as 5, 5, 5, 5, passes. A text of nothing but blanks is refused as well.
  if (NoDirection(ax2, ay2) || !HasNonSpc(am)) return false;
  AddEntNo(kKindText, EntTextN);
  TCadEntText& e = EntText.Grow(EntTextN);
  GetCurAttr(e.att);
  e.no = ano;
  FillTextStyle(*this, e);
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.st.assign(am);
  return true;
}

bool TCadData::A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                      std::u16string_view am) {
  // The text keeps at.Col whatever its style.
  return AppendWithAttr(EntText, EntTextN, at, [&] { return A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

bool TCadData::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                     double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return false;
  if (NoDirection(tx2, ty2)) return false;
  // Built before Grow, so the string is an independent copy by the time the list may move its
  // records. A blank m is replaced by the measured length of the dimension line.
  std::u16string text =
      HasNonSpc(m) ? std::u16string(m) : FloatToStrS(entity_rules::DimensionLength(lx1, ly1, lx2, ly2));
  // Only the dimension gets an index entry. Its line and text live inside the record and do not
  // appear in EntLine or EntText.
  AddEntNo(kKindDim, EntDimN);
  TCadEntDim& e = EntDim.Grow(EntDimN);
  GetCurAttr(e.att);
  GetCurAttr(e.lin.att);
  e.lin.CrvNo = 0;
  e.lin.x1 = lx1;
  e.lin.y1 = ly1;
  e.lin.x2 = lx2;
  e.lin.y2 = ly2;
  GetCurAttr(e.txt.att);
  // Kind 2 matches the "cs " keyword that S_Dim writes for a dimension's text.
  e.txt.no = 2;
  FillTextStyle(*this, e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.st = std::move(text);
  return true;
}

bool TCadData::A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
                     double ty1, double tx2, double ty2, std::u16string_view m) {
  // AppendWithAttr sets one attribute block, but a dimension has three: its own, the line's and
  // the text's. The same copy-first and count comparison are therefore done by hand here.
  const TCadEntAttr attr = at;
  const int32_t before = EntDimN;
  A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
  if (EntDimN == before) return false;
  TCadEntDim& e = EntDim[EntDimN - 1];
  e.att = attr;
  e.lin.att = attr;
  e.txt.att = attr;
  // A numbered style keeps its own text colour.
  if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[e.txt.cn].MjsC;
  return true;
}

bool TCadData::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return false;
  AddEntNo(kKindSolid2, EntSld2N);
  TCadEntSld2& e = EntSld2.Grow(EntSld2N);
  GetCurAttr(e.att);
  // Color is separate from att, so the overload with `at` still fills the solid with the current
  // w_SlCol.
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  return true;
}

bool TCadData::A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  return AppendWithAttr(EntSld2, EntSld2N, at, [&] { return A_Solid2(ax1, ay1, ax2, ay2); });
}

bool TCadData::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  // All three sides are tested, the closing one from point 3 to point 1 included. Only coinciding
  // corners refuse the triangle.
  if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) || Coincide(ax3, ay3, ax1, ay1)) {
    return false;
  }
  AddEntNo(kKindSolid3, EntSld3N);
  TCadEntSld3& e = EntSld3.Grow(EntSld3N);
  GetCurAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  return true;
}

bool TCadData::A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                        double ay3) {
  return AppendWithAttr(EntSld3, EntSld3N, at, [&] { return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

bool TCadData::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                        double ay4) {
  const entity_rules::Point p[4] = {{ax1, ay1}, {ax2, ay2}, {ax3, ay3}, {ax4, ay4}};
  // ReduceQuad settles the shape: 0 corners refuses the solid, 3 stores a triangle, and otherwise
  // the four points are stored as given.
  const entity_rules::QuadReduction r = entity_rules::ReduceQuad(p);
  if (r.corners == 0) return false;
  if (r.corners == 3) {
    // r.tri holds indexes into p: with {0, 2, 3} the triangle is made of points 1, 3 and 4. It is
    // stored by A_Solid3 as kKindSolid3, so EntSld4N does not change.
    const entity_rules::Point &a = p[r.tri[0]], &b = p[r.tri[1]], &c = p[r.tri[2]];
    return A_Solid3(a.x, a.y, b.x, b.y, c.x, c.y);
  }
  AddEntNo(kKindSolid4, EntSld4N);
  TCadEntSld4& e = EntSld4.Grow(EntSld4N);
  GetCurAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
  e.x3 = ax3;
  e.y3 = ay3;
  e.x4 = ax4;
  e.y4 = ay4;
  return true;
}

bool TCadData::A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                        double ay3, double ax4, double ay4) {
  // Only a solid stored with four points takes `at`; one reduced to three
  // points keeps the current attributes.
  return AppendWithAttr(EntSld4, EntSld4N, at,
                        [&] { return A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
}

namespace {

// The record fields of the circular solids (kinds 12 and 13) and of the
// rings (kinds 14 and 15).
void FillSector(TCadEntSldC& e, int32_t rgb, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int32_t acod) {
  e.Color = rgb;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
  // The code lands in fl, the field WhyUnwritable later tests for these two kinds.
  e.fl = acod;
}

void FillRing(TCadEntSldD& e, int32_t rgb, double ax, double ay, double ar, double ah, double aka, double asa,
              double ada, double ari) {
  e.Color = rgb;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
  e.ri = ari;
}

}  // namespace

bool TCadData::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                        int32_t acod) {
  // Unlike A_Arc, which turns a zero ratio into 1, this refuses it.
  if (NoRadius(ar) || IsZero(ah)) return false;
  if (!entity_rules::SolidCCodeValid(acod)) return false;
  AddEntNo(kKindSolidC, EntSldCN);
  TCadEntSldC& e = EntSldC.Grow(EntSldCN);
  GetCurAttr(e.att);
  FillSector(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
  return true;
}

bool TCadData::A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, int32_t acod) {
  return AppendWithAttr(EntSldC, EntSldCN, at, [&] { return A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

bool TCadData::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                        int32_t acod) {
  if (NoRadius(ar) || IsZero(ah)) return false;
  if (!entity_rules::SolidDCodeValid(acod)) return false;
  // Kind SolidD is kept in EntSldE, counted by EntSldEN. The overload below must name this same
  // pair, or its count comparison would miss the new record. The record type is the one SolidC
  // uses, but the set of valid codes has its own test.
  AddEntNo(kKindSolidD, EntSldEN);
  TCadEntSldC& e = EntSldE.Grow(EntSldEN);
  GetCurAttr(e.att);
  FillSector(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, acod);
  return true;
}

bool TCadData::A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, int32_t acod) {
  return AppendWithAttr(EntSldE, EntSldEN, at, [&] { return A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

bool TCadData::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                        double ari) {
  // One rule judges outer radius, ratio and ri together, and the emitters' ring test takes the
  // same three values.
  if (!entity_rules::RingValid(ar, ah, ari)) return false;
  AddEntNo(kKindSolidO, EntSldON);
  TCadEntSldD& e = EntSldO.Grow(EntSldON);
  GetCurAttr(e.att);
  FillRing(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
  return true;
}

bool TCadData::A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, double ari) {
  return AppendWithAttr(EntSldO, EntSldON, at, [&] { return A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

bool TCadData::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                        double ari) {
  if (!entity_rules::RingValid(ar, ah, ari)) return false;
  // Both ring kinds share the TCadEntSldD layout. Only the kind in the index entry and the
  // separate list tell a SolidG from a SolidO, so kind, list and count must be changed together.
  AddEntNo(kKindSolidG, EntSldGN);
  TCadEntSldD& e = EntSldG.Grow(EntSldGN);
  GetCurAttr(e.att);
  FillRing(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
  return true;
}

bool TCadData::A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                        double asa, double ada, double ari) {
  return AppendWithAttr(EntSldG, EntSldGN, at, [&] { return A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
