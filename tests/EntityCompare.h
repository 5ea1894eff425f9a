// Test helper: one stored entity as the fields the records of its kind carry
// (FieldsOf), and the comparison of two such entities kind by kind
// (ExpectSameFields, ExpectSameEntity). Tests that write entities and read
// them back compare with it, against a second store or against fields
// written out by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/CadExchange.h"

// The record fields of one entity. Which of them a kind carries is the
// business of FieldsOf and ExpectSameFields; the others stay as they are.
struct EntityFields {
  int32_t kind = 0;
  int32_t lgrp = 0, lay = 0, col = 0, ltp = 0, wid = 0, attr = 0;
  std::vector<double> g;  // the emitter's numbers, in its parameter order;
                          // a dimension's line, then its text's position
  int32_t code = 0;       // mark code, SolidC/SolidD code
  int32_t crv = 0;        // lines and dimension lines: curve number (0 = single line)
  // Texts and dimension texts:
  int32_t no = 0, cn = 0, cc = 0;
  double mw = 0, mh = 0, md = 0;
  int32_t tcol = 0;  // the text's colour (a numbered style's, or its own)
  std::u16string fo;
  std::u16string st;  // the text; a block's name
  int32_t rgb = 0;    // solids: their own colour, used when col is 10
};

inline void TakeLayer(EntityFields& f, const TCadEntAttr& a) {
  f.lgrp = a.LGrp;
  f.lay = a.Lay;
  f.col = a.Col;
  f.ltp = a.Ltp;
  f.wid = a.Wid;
  f.attr = a.Attr;
}

inline void TakeText(EntityFields& f, const TCadEntText& t) {
  f.no = t.no;
  f.cn = t.cn;
  f.cc = t.cc;
  f.mw = t.mw;
  f.mh = t.mh;
  f.md = t.md;
  f.tcol = t.att.Col;
  f.fo = t.fo;
  f.st = t.st;
  f.g.insert(f.g.end(), {t.x1, t.y1, t.x2, t.y2});
}

template <class Solid>
EntityFields SolidFields(int32_t kind, const Solid& s, std::vector<double> g) {
  EntityFields f;
  f.kind = kind;
  TakeLayer(f, s.att);
  f.rgb = s.Color;
  f.g = std::move(g);
  return f;
}

// The entity the index entry e names.
inline EntityFields FieldsOf(const TCadData& d, const TCadEntNo& e) {
  EntityFields f;
  f.kind = e.yn;
  switch (e.yn) {
    case kKindLine: {
      const TCadEntLine& l = d.EntLine[e.no];
      TakeLayer(f, l.att);
      f.crv = l.CrvNo;
      f.g = {l.x1, l.y1, l.x2, l.y2};
      break;
    }
    case kKindCircle: {
      const TCadEntCircle& c = d.EntCirc[e.no];
      TakeLayer(f, c.att);
      f.g = {c.cx, c.cy, c.cr};
      break;
    }
    case kKindArc: {
      const TCadEntArc& a = d.EntArc[e.no];
      TakeLayer(f, a.att);
      f.g = {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka};
      break;
    }
    case kKindText: {
      const TCadEntText& t = d.EntText[e.no];
      TakeLayer(f, t.att);
      TakeText(f, t);
      break;
    }
    case kKindPoint: {
      const TCadEntPnt& p = d.EntPnt[e.no];
      TakeLayer(f, p.att);
      f.g = {p.px, p.py};
      break;
    }
    case kKindMark: {
      const TCadEntMark& m = d.EntMark[e.no];
      TakeLayer(f, m.att);
      f.g = {m.px, m.py, m.bai, m.ang};
      f.code = m.cod;
      break;
    }
    case kKindDim: {
      const TCadEntDim& m = d.EntDim[e.no];
      // The pen is the dimension line's. Reading gives the attribute bits
      // before "msg" to the line, so the dimension's bits are those of both.
      TakeLayer(f, m.lin.att);
      f.lgrp = m.att.LGrp;
      f.lay = m.att.Lay;
      f.attr = m.att.Attr | m.lin.att.Attr;
      f.crv = m.lin.CrvNo;
      f.g = {m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2};
      TakeText(f, m.txt);
      break;
    }
    case kKindBlock: {
      const TCadEntBlk& b = d.EntBlk[e.no];
      TakeLayer(f, b.att);
      f.g = {b.px, b.py};
      f.st = b.nam;
      break;
    }
    case kKindSolid2: {
      const TCadEntSld2& s = d.EntSld2[e.no];
      return SolidFields(e.yn, s, {s.x1, s.y1, s.x2, s.y2});
    }
    case kKindSolid3: {
      const TCadEntSld3& s = d.EntSld3[e.no];
      return SolidFields(e.yn, s, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
    }
    case kKindSolid4: {
      const TCadEntSld4& s = d.EntSld4[e.no];
      return SolidFields(e.yn, s, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4});
    }
    case kKindSolidC:
    case kKindSolidD: {
      const TCadEntSldC& s = e.yn == kKindSolidC ? d.EntSldC[e.no] : d.EntSldE[e.no];
      EntityFields solid = SolidFields(e.yn, s, {s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da});
      solid.code = s.fl;
      return solid;
    }
    case kKindSolidO:
    case kKindSolidG: {
      const TCadEntSldD& s = e.yn == kKindSolidO ? d.EntSldO[e.no] : d.EntSldG[e.no];
      return SolidFields(e.yn, s, {s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.ri});
    }
    default: break;
  }
  return f;
}

// What a comparison leaves out on purpose.
struct EntityComparison {
  // Curve numbers only as "in a curve or not": the reader numbers a file's
  // curves anew, so only which lines share a number survives.
  bool curveMembershipOnly = false;
  // The sizes of texts in a numbered style: they are the reading store's
  // style table, which an expectation written by hand need not restate.
  bool numberedStyleSizes = true;
};

// Compares what the records of the kind carry: layer group, layer, attribute
// bits and geometry always; colour, but a text's own; line type and width on
// the kinds drawn with a pen; width on points, marks and the solids whose
// records have one (2 and D); texts with style, code, font and string; a
// solid's RGB only when its colour is 10.
inline void ExpectSameFields(const EntityFields& want, const EntityFields& got, EntityComparison how = {}) {
  ASSERT_EQ(got.kind, want.kind);
  const int32_t k = want.kind;
  const bool pen = k == kKindLine || k == kKindCircle || k == kKindArc || k == kKindDim;
  const bool text = k == kKindText || k == kKindDim;
  const bool solid = k >= kKindSolid2 && k <= kKindSolidG;
  const bool width = pen || k == kKindPoint || k == kKindMark || k == kKindSolid2 || k == kKindSolidD;
  EXPECT_EQ(std::make_tuple(got.lgrp, got.lay, got.attr), std::make_tuple(want.lgrp, want.lay, want.attr));
  EXPECT_EQ(got.g, want.g);
  if (k != kKindText) {
    EXPECT_EQ(got.col, want.col);
  }
  if (pen) {
    EXPECT_EQ(got.ltp, want.ltp);
  }
  if (width) {
    EXPECT_EQ(got.wid, want.wid);
  }
  if (k == kKindLine || k == kKindDim) {
    if (how.curveMembershipOnly) {
      EXPECT_EQ(got.crv > 0, want.crv > 0) << "curve " << got.crv << ", wanted " << want.crv;
    } else {
      EXPECT_EQ(got.crv, want.crv);
    }
  }
  if (k == kKindMark || k == kKindSolidC || k == kKindSolidD) {
    EXPECT_EQ(got.code, want.code);
  }
  if (solid && want.col == 10) {
    EXPECT_EQ(got.rgb, want.rgb);
  }
  if (text) {
    EXPECT_EQ(std::make_tuple(got.no, got.cn, got.cc, got.tcol),
              std::make_tuple(want.no, want.cn, want.cc, want.tcol));
    if (want.cn == 0 || how.numberedStyleSizes) {
      EXPECT_EQ(std::make_tuple(got.mw, got.mh, got.md), std::make_tuple(want.mw, want.mh, want.md));
    }
    EXPECT_EQ(got.fo, want.fo);
    EXPECT_EQ(got.st, want.st);
  }
  if (k == kKindBlock) {
    EXPECT_EQ(got.st, want.st);
  }
}

// Entity i of the index of both stores.
inline void ExpectSameEntity(const TCadData& want, const TCadData& got, int32_t i,
                             EntityComparison how = {}) {
  SCOPED_TRACE(testing::Message() << "index " << i << " kind " << want.EntNo[i].yn);
  ExpectSameFields(FieldsOf(want, want.EntNo[i]), FieldsOf(got, got.EntNo[i]), how);
}
