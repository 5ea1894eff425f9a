// TCadData's bulk re-emission: S_EntAll and S_EntAllp write every stored
// entity into the output buffer again, with the layer group, layer, colour,
// line type, width, text colour, text code and solid RGB optionally overridden
// for all entities at once; one private re-emitter per kind.
//
// Escape held down (polled every 100 entities, and once per curve number in
// S_EntAllp's curve phase) empties the whole output buffer; the records that
// return to the host's current layer group and layer are written in any case.
// Nothing else can stop or fail: geometry the emitters refuse still leaves the
// attribute records written before it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"

namespace {

constexpr int32_t kEscapeEvery = 100;

// -1 keeps the stored value.
int32_t Pick(int32_t over, int32_t stored) { return over == -1 ? stored : over; }

// A layer group or layer override counts only within 0..15.
int32_t PickLayer(int32_t over, int32_t stored) { return (over >= 0 && over <= 15) ? over : stored; }

void WriteLayer(TCadData& cad, const TCadEntAttr& att, int32_t lgrp, int32_t lay) {
  cad.S_LGrp(PickLayer(lgrp, att.LGrp));
  cad.S_Lay(PickLayer(lay, att.Lay));
}

// Colour 10 on a solid means its own RGB: a stored 10 writes the stored RGB,
// an override of 10 writes the override RGB.
void WriteSolidColour(TCadData& cad, const TCadEntAttr& att, int32_t color, int32_t col,
                      int32_t rgb) {
  if (col == -1) {
    if (att.Col == 10) {
      cad.S_SCol(color);
    } else {
      cad.S_Col(att.Col, 0);
    }
  } else if (col == 10) {
    cad.S_SCol(rgb);
  } else {
    cad.S_Col(col, 0);
  }
}

// A text colour override turns the text into a free style of its stored sizes.
void WriteTextAttrs(TCadData& cad, const TCadEntText& t, int32_t tcol, int32_t mbs) {
  if (tcol == -1) {
    cad.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  } else {
    cad.S_Mjs(0, t.mw, t.mh, t.md, tcol, 0);
  }
  cad.S_Mbs(Pick(mbs, t.cc));
  cad.S_Font(t.fo);
}

// One curve line in the grouping of S_EntAllp's curve phase.
struct CurveLine {
  int32_t crv;  // its CrvNo, > 0
  int32_t pos;  // its position in the entity index
};

// Orders the curve lines (given in index order) by curve number, keeping index
// order within a curve. A counting sort when the curve numbers are dense, as
// the reader gives them; a comparison sort otherwise, so that a few huge
// numbers cannot demand a huge table.
std::vector<CurveLine> GroupByCurve(const std::vector<CurveLine>& lines, int32_t highest) {
  std::vector<CurveLine> sorted(lines.size());
  const size_t denseLimit = lines.size() * 4 + 4096;
  if (static_cast<size_t>(highest) <= denseLimit) {
    std::vector<size_t> start(static_cast<size_t>(highest) + 2, 0);
    for (const CurveLine& l : lines) ++start[static_cast<size_t>(l.crv) + 1];
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    for (const CurveLine& l : lines) sorted[start[static_cast<size_t>(l.crv)]++] = l;
  } else {
    sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CurveLine& a, const CurveLine& b) { return a.crv < b.crv; });
  }
  return sorted;
}

}  // namespace

void TCadData::S_EntLine(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                         int32_t wid) {
  const TCadEntLine& e = EntLine[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);
}

// p + 1 is where the next line of the same curve stands; the curve goes on
// (result true) only when that entry is a line of the current curve.
bool TCadData::S_EntLineP(int32_t no, int32_t p, int32_t& crv, int32_t lgrp, int32_t lay,
                          int32_t col, int32_t ltp, int32_t wid) {
  const TCadEntLine& e = EntLine[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  if (e.CrvNo > 0 && e.CrvNo != crv) {
    S_PLineStart();
    crv = e.CrvNo;
  }
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);

  const int64_t next = int64_t{p} + 1;  // p may be EntN + 1
  if (next >= 0 && next <= int64_t{EntN} - 1 && crv > 0) {
    const TCadEntNo& entry = EntNo[static_cast<int32_t>(next)];
    if (entry.yn == kKindLine && EntLine[entry.no].CrvNo == crv) return true;
  }
  if (crv > 0) S_PLineEnd();
  crv = 0;
  return false;
}

void TCadData::S_EntCircle(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                           int32_t wid) {
  const TCadEntCircle& e = EntCirc[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Circle(e.cx, e.cy, e.cr);
}

void TCadData::S_EntArc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                        int32_t wid) {
  const TCadEntArc& e = EntArc[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_Col(Pick(col, e.att.Col), 0);
  S_Ltp(Pick(ltp, e.att.Ltp), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TCadData::S_EntText(int32_t no, int32_t lgrp, int32_t lay, int32_t tcol, int32_t mbs) {
  const TCadEntText& e = EntText[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteTextAttrs(*this, e, tcol, mbs);
  S_Attr(e.att.Attr);
  S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TCadData::S_EntPnt(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TCadEntPnt& e = EntPnt[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_PCol(Pick(col, e.att.Col), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Ten(e.px, e.py);
}

void TCadData::S_EntMark(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TCadEntMark& e = EntMark[no];
  WriteLayer(*this, e.att, lgrp, lay);
  S_PCol(Pick(col, e.att.Col), 0);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

// The dimension's own att gives the layer, its line's att the pen, its text
// the style and colour. The z-bits are those of both: z records stand before
// "msg", so reading puts them on the dimension line, and writing only the
// dimension's own would drop them on the way back to the host.
void TCadData::S_EntDim(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                        int32_t wid, int32_t tcol, int32_t mbs) {
  const TCadEntDim& d = EntDim[no];
  WriteLayer(*this, d.att, lgrp, lay);
  S_Col(Pick(col, d.lin.att.Col), 0);
  S_Ltp(Pick(ltp, d.lin.att.Ltp), 0);
  S_Wid(Pick(wid, d.lin.att.Wid));
  WriteTextAttrs(*this, d.txt, tcol, mbs);
  S_Attr(d.att.Attr | d.lin.att.Attr);
  S_Dim(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2, d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2, d.txt.st);
}

void TCadData::S_EntSld2(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb,
                         int32_t wid) {
  const TCadEntSld2& e = EntSld2[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TCadData::S_EntSld3(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb) {
  const TCadEntSld3& e = EntSld3[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Attr(e.att.Attr);
  S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TCadData::S_EntSld4(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb) {
  const TCadEntSld4& e = EntSld4[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Attr(e.att.Attr);
  S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TCadData::S_EntSldC(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb) {
  const TCadEntSldC& e = EntSldC[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Attr(e.att.Attr);
  S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TCadData::S_EntSldD(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb,
                         int32_t wid) {
  const TCadEntSldC& e = EntSldE[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TCadData::S_EntSldO(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb) {
  const TCadEntSldD& e = EntSldO[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Attr(e.att.Attr);
  S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TCadData::S_EntSldG(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t rgb) {
  const TCadEntSldD& e = EntSldG[no];
  WriteLayer(*this, e.att, lgrp, lay);
  WriteSolidColour(*this, e.att, e.Color, col, rgb);
  S_Attr(e.att.Attr);
  S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TCadData::ReemitNonLine(const TCadEntNo& entry, int32_t a1, int32_t a2, int32_t a3,
                             int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  switch (entry.yn) {
    case kKindCircle: S_EntCircle(entry.no, a1, a2, a3, a4, a5); break;
    case kKindArc: S_EntArc(entry.no, a1, a2, a3, a4, a5); break;
    case kKindText: S_EntText(entry.no, a1, a2, a6, a7); break;
    case kKindPoint: S_EntPnt(entry.no, a1, a2, a3, a5); break;
    case kKindMark: S_EntMark(entry.no, a1, a2, a3, a5); break;
    case kKindDim: S_EntDim(entry.no, a1, a2, a3, a4, a5, a6, a7); break;
    case kKindSolid2: S_EntSld2(entry.no, a1, a2, a3, a8, a5); break;
    case kKindSolid3: S_EntSld3(entry.no, a1, a2, a3, a8); break;
    case kKindSolid4: S_EntSld4(entry.no, a1, a2, a3, a8); break;
    case kKindSolidC: S_EntSldC(entry.no, a1, a2, a3, a8); break;
    case kKindSolidD: S_EntSldD(entry.no, a1, a2, a3, a8, a5); break;
    case kKindSolidO: S_EntSldO(entry.no, a1, a2, a3, a8); break;
    case kKindSolidG: S_EntSldG(entry.no, a1, a2, a3, a8); break;
    default: break;  // block references have no re-emitter
  }
}

void TCadData::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8) {
  if (Zusun) SendMem(u"bz");
  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeEvery == 0 && EscPressed()) {
      StopOutput();
      break;
    }
    const TCadEntNo& entry = EntNo[i];
    if (entry.yn == kKindLine) {
      S_EntLine(entry.no, a1, a2, a3, a4, a5);
    } else {
      ReemitNonLine(entry, a1, a2, a3, a4, a5, a6, a7, a8);
    }
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

// Curve lines wait for the second phase, which writes each curve as one
// polyline by ascending curve number. The lines are grouped once, so the
// phase costs the number of curve lines plus the highest curve number rather
// than one pass over the index per curve.
void TCadData::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                         int32_t a7, int32_t a8) {
  if (Zusun) SendMem(u"bz");
  int32_t crv = 0;
  int32_t highest = 0;
  bool aborted = false;
  std::vector<CurveLine> curveLines;

  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeEvery == 0 && EscPressed()) {
      aborted = true;
      break;
    }
    const TCadEntNo& entry = EntNo[i];
    if (entry.yn != kKindLine) {
      ReemitNonLine(entry, a1, a2, a3, a4, a5, a6, a7, a8);
      continue;
    }
    const int32_t crvNo = EntLine[entry.no].CrvNo;
    if (crvNo > 0) {
      highest = std::max(highest, crvNo);
      curveLines.push_back({crvNo, i});
    } else {
      S_EntLineP(entry.no, i, crv, a1, a2, a3, a4, a5);
    }
  }

  if (!aborted && highest > 0) {
    const std::vector<CurveLine> sorted = GroupByCurve(curveLines, highest);
    // p for the last line of a curve: past the index, so the curve closes.
    const int32_t pastEnd = EntN < INT32_MAX ? EntN + 1 : INT32_MAX;
    size_t j = 0;
    // 64-bit so that a curve number of INT32_MAX ends the loop.
    for (int64_t c = 1; c <= highest; ++c) {
      if (EscPressed()) {
        aborted = true;
        break;
      }
      crv = 0;
      for (; j < sorted.size() && sorted[j].crv == c; ++j) {
        const bool more = j + 1 < sorted.size() && sorted[j + 1].crv == c;
        const int32_t p = more ? sorted[j + 1].pos - 1 : pastEnd;
        S_EntLineP(EntNo[sorted[j].pos].no, p, crv, a1, a2, a3, a4, a5);
      }
    }
  }

  if (aborted) StopOutput();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
