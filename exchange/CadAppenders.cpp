// TCadData's appender role: the attribute setters A_LGrp .. A_Attr and the
// entity appenders A_Line .. A_SolidG, each also with a leading TCadEntAttr.
//
// The setters only change the current values (w_...) that the next appended
// entity receives; they write no record. An appender refuses degenerate
// geometry with the emitters' 1e-10 tolerances and then leaves the store
// unchanged; otherwise it adds one index entry and one record of its kind.
// Nothing fails or reports: out-of-range arguments are replaced by fixed values.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"

namespace {

using entity_rules::Coincide;
using entity_rules::IsZero;
using entity_rules::kMaxWidth;
using entity_rules::kTol;
using entity_rules::NoRadius;

// Texts and dimension texts take cc, style, sizes, colour and font from the
// current values; a numbered style supplies its own sizes and colour.
void FillTextStyle(const TCadData& cad, TCadEntText& t) {
  t.cc = cad.w_Mbs;
  t.cn = cad.w_Mjs;
  if (cad.w_Mjs >= 1 && cad.w_Mjs <= 10) {
    const TCadMojisyu& style = cad.Mojisyu[cad.w_Mjs];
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

// The length of a dimension line as its text, rounded half up to a multiple
// of 1e-10 in extended precision. trunc rather than an integer cast keeps
// huge or non-finite lengths defined.
std::u16string LengthText(double x1, double y1, double x2, double y2) {
  const long double len = Dist2P(x1, y1, x2, y2);
  const long double rounded = std::trunc(len / 1e-10L + 0.5L) * 1e-10L;
  return FloatToStrS(static_cast<double>(rounded));
}

// The with-attribute overloads: the plain appender ran; when it added a record,
// that record's attributes become `at`.
template <class T>
void OverwriteAttr(TCadList<T>& list, int32_t countBefore, int32_t countAfter,
                   const TCadEntAttr& at) {
  if (countAfter != countBefore) list[countAfter - 1].att = at;
}

}  // namespace

// ---- attribute setters

void TCadData::A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }

void TCadData::A_Lay(int32_t lay) { w_Lay = lay; }

void TCadData::A_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColIndexToCode(col);
  w_Col = col;
  aCol = ColCodeToRGB(col);
}

void TCadData::A_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpIndexToCode(ltp);
  w_Ltp = ltp;
}

void TCadData::A_Wid(int32_t wid) {
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > kMaxWidth) wid = 0;
  w_Wid = wid;
}

void TCadData::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == 1) col = ColIndexToCode(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (CurMjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
  w_MjsW = mw;
  w_MjsH = mh;
  w_MjsD = md;
  w_MjsC = col;
  w_Mjs = mjs;
  aCol = ColCodeToRGB(col);
}

void TCadData::A_Mbs(int32_t mbs) { w_Mbs = (mbs < 0 || mbs > 8) ? 0 : mbs; }

void TCadData::A_Font(std::u16string_view fnt) {
  // A copy first: fnt may view w_Font or CurFont itself.
  std::u16string font = (fnt.empty() || fnt == u"<>") ? CurFont : std::u16string(fnt);
  w_Font = std::move(font);
}

void TCadData::A_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColIndexToCode(col);
  w_PtCol = col;
  aCol = ColCodeToRGB(col);
}

void TCadData::A_SCol(int32_t col) {
  if (col < 0 || col > 0xFFFFFF) col = 0;
  w_SlCol = col;
  aSCol = col;
}

void TCadData::A_SColRGB(int32_t r, int32_t g, int32_t b) {
  auto component = [](int32_t v) { return (v < 0 || v > 255) ? 0 : v; };
  const int32_t rgb = MakeRGB(component(r), component(g), component(b));
  w_SlCol = rgb;
  aSCol = rgb;
}

void TCadData::A_Attr(int32_t att) {
  // The host never takes "z4" together with "z5": bit 8 is dropped under 16.
  int32_t bits = att & (1 | 2 | 4 | 16);
  if ((att & 8) != 0 && (att & 16) == 0) bits |= 8;
  w_Attr = bits;
}

// ---- entity appenders

void TCadData::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  AddEntNo(kKindLine, EntLineN);
  TCadEntLine& e = EntLine.Grow(EntLineN);
  GetCurAttr(e.att);
  e.CrvNo = 0;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TCadData::A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  const TCadEntAttr attr = at;
  const int32_t before = EntLineN;
  A_Line(ax1, ay1, ax2, ay2);
  OverwriteAttr(EntLine, before, EntLineN, attr);
}

void TCadData::A_Ten(double ax, double ay) {
  AddEntNo(kKindPoint, EntPntN);
  TCadEntPnt& e = EntPnt.Grow(EntPntN);
  GetCurAttr(e.att);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
}

void TCadData::A_Ten(const TCadEntAttr& at, double ax, double ay) {
  const TCadEntAttr attr = at;
  const int32_t before = EntPntN;
  A_Ten(ax, ay);
  OverwriteAttr(EntPnt, before, EntPntN, attr);
}

void TCadData::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
  if (acod < -7 || acod > 11) acod = -3;
  if (IsZero(abai)) abai = 1.0;
  AddEntNo(kKindMark, EntMarkN);
  TCadEntMark& e = EntMark.Grow(EntMarkN);
  GetCurAttr(e.att);
  e.att.Col = w_PtCol;
  e.px = ax;
  e.py = ay;
  e.bai = abai;
  e.ang = aang;
  e.cod = acod;
}

void TCadData::A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang,
                      int32_t acod) {
  const TCadEntAttr attr = at;
  const int32_t before = EntMarkN;
  A_Mark(ax, ay, abai, aang, acod);
  OverwriteAttr(EntMark, before, EntMarkN, attr);
}

void TCadData::A_Circle(double ax, double ay, double ar) {
  if (NoRadius(ar)) return;
  AddEntNo(kKindCircle, EntCircN);
  TCadEntCircle& e = EntCirc.Grow(EntCircN);
  GetCurAttr(e.att);
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
}

void TCadData::A_Circle(const TCadEntAttr& at, double ax, double ay, double ar) {
  const TCadEntAttr attr = at;
  const int32_t before = EntCircN;
  A_Circle(ax, ay, ar);
  OverwriteAttr(EntCirc, before, EntCircN, attr);
}

void TCadData::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                     double aka) {
  if (NoRadius(ar)) return;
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
}

void TCadData::A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa,
                     double aea, double ah, double aka) {
  const TCadEntAttr attr = at;
  const int32_t before = EntArcN;
  A_Arc(ax, ay, ar, asa, aea, ah, aka);
  OverwriteAttr(EntArc, before, EntArcN, attr);
}

void TCadData::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2,
                      std::u16string_view am) {
  if (ano < 0 || ano > 9) ano = 0;
  if (IsZero(ax2) && IsZero(ay2)) return;
  if (DelSpc(am).empty()) return;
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
}

void TCadData::A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2,
                      double ay2, std::u16string_view am) {
  const TCadEntAttr attr = at;
  const int32_t before = EntTextN;
  A_Text(ano, ax1, ay1, ax2, ay2, am);
  // The text keeps at.Col whatever its style.
  OverwriteAttr(EntText, before, EntTextN, attr);
}

void TCadData::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                     double tx2, double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (IsZero(tx2) && IsZero(ty2)) return;
  std::u16string text = DelSpc(m).empty() ? LengthText(lx1, ly1, lx2, ly2) : std::u16string(m);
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
  e.txt.no = 2;
  FillTextStyle(*this, e.txt);
  e.txt.x1 = tx1;
  e.txt.y1 = ty1;
  e.txt.x2 = tx2;
  e.txt.y2 = ty2;
  e.txt.st = std::move(text);
}

void TCadData::A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2,
                     double tx1, double ty1, double tx2, double ty2, std::u16string_view m) {
  const TCadEntAttr attr = at;
  const int32_t before = EntDimN;
  A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
  if (EntDimN == before) return;
  TCadEntDim& e = EntDim[EntDimN - 1];
  e.att = attr;
  e.lin.att = attr;
  e.txt.att = attr;
  // A numbered style keeps its own text colour.
  if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[e.txt.cn].MjsC;
}

void TCadData::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  AddEntNo(kKindSolid2, EntSld2N);
  TCadEntSld2& e = EntSld2.Grow(EntSld2N);
  GetCurAttr(e.att);
  e.Color = w_SlCol;
  e.x1 = ax1;
  e.y1 = ay1;
  e.x2 = ax2;
  e.y2 = ay2;
}

void TCadData::A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSld2N;
  A_Solid2(ax1, ay1, ax2, ay2);
  OverwriteAttr(EntSld2, before, EntSld2N, attr);
}

void TCadData::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) ||
      Coincide(ax3, ay3, ax1, ay1)) {
    return;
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
}

void TCadData::A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                        double ax3, double ay3) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSld3N;
  A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  OverwriteAttr(EntSld3, before, EntSld3N, attr);
}

void TCadData::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                        double ax4, double ay4) {
  if (Coincide(ax2, ay2, ax1, ay1)) return A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
  if (Coincide(ax3, ay3, ax1, ay1)) return;
  if (Coincide(ax4, ay4, ax1, ay1)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
  if (Coincide(ax3, ay3, ax2, ay2)) return A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
  if (Coincide(ax4, ay4, ax2, ay2)) return;
  if (Coincide(ax4, ay4, ax3, ay3)) return A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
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
}

void TCadData::A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                        double ax3, double ay3, double ax4, double ay4) {
  const TCadEntAttr attr = at;
  // Only a solid stored with four points takes `at`; one reduced to three
  // points keeps the current attributes.
  const int32_t before = EntSld4N;
  A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  OverwriteAttr(EntSld4, before, EntSld4N, attr);
}

void TCadData::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                        double ada, int32_t acod) {
  if (NoRadius(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 5 && acod != 100 && acod != -1) return;
  AddEntNo(kKindSolidC, EntSldCN);
  TCadEntSldC& e = EntSldC.Grow(EntSldCN);
  GetCurAttr(e.att);
  e.Color = w_SlCol;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
  e.fl = acod;
}

void TCadData::A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah,
                        double aka, double asa, double ada, int32_t acod) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSldCN;
  A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod);
  OverwriteAttr(EntSldC, before, EntSldCN, attr);
}

void TCadData::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                        double ada, int32_t acod) {
  if (NoRadius(ar) || IsZero(ah)) return;
  if (acod != 0 && acod != 100) return;
  AddEntNo(kKindSolidD, EntSldEN);
  TCadEntSldC& e = EntSldE.Grow(EntSldEN);
  GetCurAttr(e.att);
  e.Color = w_SlCol;
  e.cx = ax;
  e.cy = ay;
  e.cr = ar;
  e.he = ah;
  e.ka = aka;
  e.sa = asa;
  e.da = ada;
  e.fl = acod;
}

void TCadData::A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah,
                        double aka, double asa, double ada, int32_t acod) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSldEN;
  A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod);
  OverwriteAttr(EntSldE, before, EntSldEN, attr);
}

namespace {

// SolidO and SolidG: a ring needs a radius, an inner radius strictly between
// 1e-10 and the radius less 1e-10, and a ratio.
bool RingRefused(double ar, double ah, double ari) {
  return NoRadius(ar) || ari <= kTol || ari >= ar - kTol || IsZero(ah);
}

void FillRing(TCadEntSldD& e, int32_t color, double ax, double ay, double ar, double ah,
              double aka, double asa, double ada, double ari) {
  e.Color = color;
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

void TCadData::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                        double ada, double ari) {
  if (RingRefused(ar, ah, ari)) return;
  AddEntNo(kKindSolidO, EntSldON);
  TCadEntSldD& e = EntSldO.Grow(EntSldON);
  GetCurAttr(e.att);
  FillRing(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TCadData::A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah,
                        double aka, double asa, double ada, double ari) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSldON;
  A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari);
  OverwriteAttr(EntSldO, before, EntSldON, attr);
}

void TCadData::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                        double ada, double ari) {
  if (RingRefused(ar, ah, ari)) return;
  AddEntNo(kKindSolidG, EntSldGN);
  TCadEntSldD& e = EntSldG.Grow(EntSldGN);
  GetCurAttr(e.att);
  FillRing(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada, ari);
}

void TCadData::A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah,
                        double aka, double asa, double ada, double ari) {
  const TCadEntAttr attr = at;
  const int32_t before = EntSldGN;
  A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari);
  OverwriteAttr(EntSldG, before, EntSldGN, attr);
}
