// Test helper: a loaded store as one line of text, entity by entity in index
// order, so that a table row can state what a few record lines must give.
//
// Tokens: "L<crv>:x1,y1,x2,y2" line, "C:cx,cy,cr" circle, "A:..." arc,
// "T<no>:text" text, "P:px,py" point, "M:px,py,bai,ang,cod" mark,
// "D:lx1,ly1,lx2,ly2/text" dimension, "B:name" block, "S2:", "S3:", "S4:"
// solids with their points, "SC:", "SD:" with cx..da and fl, "SO:", "SG:" with
// cx..da and ri. ExpectStoreInvariant checks the store's invariants.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <initializer_list>
#include <string>

#include "StoreInvariant.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

inline std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

inline std::string Nums(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ',';
    out += Num(v);
  }
  return out;
}

inline std::string Describe(const TCadData& d, const TCadEntNo& e) {
  switch (e.yn) {
    case kKindLine: {
      const TCadEntLine& l = d.EntLine[e.no];
      return "L" + std::to_string(l.CrvNo) + ":" + Nums({l.x1, l.y1, l.x2, l.y2});
    }
    case kKindCircle: {
      const TCadEntCircle& c = d.EntCirc[e.no];
      return "C:" + Nums({c.cx, c.cy, c.cr});
    }
    case kKindArc: {
      const TCadEntArc& a = d.EntArc[e.no];
      return "A:" + Nums({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka});
    }
    case kKindText: {
      const TCadEntText& t = d.EntText[e.no];
      return "T" + std::to_string(t.no) + ":" + Utf16ToUtf8(t.st);
    }
    case kKindPoint: {
      const TCadEntPnt& p = d.EntPnt[e.no];
      return "P:" + Nums({p.px, p.py});
    }
    case kKindMark: {
      const TCadEntMark& m = d.EntMark[e.no];
      return "M:" + Nums({m.px, m.py, m.bai, m.ang, static_cast<double>(m.cod)});
    }
    case kKindDim: {
      const TCadEntDim& m = d.EntDim[e.no];
      return "D:" + Nums({m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2}) + "/" + Utf16ToUtf8(m.txt.st);
    }
    case kKindBlock:
      return "B:" + Utf16ToUtf8(d.EntBlk[e.no].nam);
    case kKindSolid2: {
      const TCadEntSld2& s = d.EntSld2[e.no];
      return "S2:" + Nums({s.x1, s.y1, s.x2, s.y2});
    }
    case kKindSolid3: {
      const TCadEntSld3& s = d.EntSld3[e.no];
      return "S3:" + Nums({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
    }
    case kKindSolid4: {
      const TCadEntSld4& s = d.EntSld4[e.no];
      return "S4:" + Nums({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4});
    }
    case kKindSolidC:
    case kKindSolidD: {
      const TCadEntSldC& s = e.yn == kKindSolidC ? d.EntSldC[e.no] : d.EntSldE[e.no];
      return std::string(e.yn == kKindSolidC ? "SC:" : "SD:") +
             Nums({s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, static_cast<double>(s.fl)});
    }
    case kKindSolidO:
    case kKindSolidG: {
      const TCadEntSldD& s = e.yn == kKindSolidO ? d.EntSldO[e.no] : d.EntSldG[e.no];
      return std::string(e.yn == kKindSolidO ? "SO:" : "SG:") +
             Nums({s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da, s.ri});
    }
  }
  return "?" + std::to_string(e.yn);
}

// Every entity in index order, separated by blanks; "" for none.
inline std::string Summary(const TCadData& d) {
  std::string out;
  for (int32_t i = 0; i < d.EntN; ++i) {
    if (!out.empty()) out += ' ';
    out += Describe(d, d.EntNo[i]);
  }
  return out;
}

// The store keeps every invariant of a store the reader filled.
inline void ExpectStoreInvariant(const TCadData& d) { EXPECT_EQ(StoreInvariantBroken(d), ""); }
