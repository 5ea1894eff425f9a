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
#include <string>
#include <vector>

#include "EntityCompare.h"
#include "StoreInvariant.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

inline std::string Nums(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ',';
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
  return out;
}

inline std::string Describe(const TCadData& d, const TCadEntNo& e) {
  static const char* const kPrefix[16] = {"?", "L",  "C",  "A",  "T",  "P",  "M",  "D",
                                          "B", "S2", "S3", "S4", "SC", "SD", "SO", "SG"};
  if (e.yn < 1 || e.yn > 15) return "?" + std::to_string(e.yn);
  EntityFields f = FieldsOf(d, e);
  std::string out = kPrefix[e.yn];
  switch (e.yn) {
    case kKindLine: return out + std::to_string(f.crv) + ":" + Nums(f.g);
    case kKindText: return out + std::to_string(f.no) + ":" + Utf16ToUtf8(f.st);
    case kKindDim:
      f.g.resize(4);  // the line; the text's position is left out
      return out + ":" + Nums(f.g) + "/" + Utf16ToUtf8(f.st);
    case kKindBlock: return out + ":" + Utf16ToUtf8(f.st);
    case kKindMark:
    case kKindSolidC:
    case kKindSolidD: f.g.push_back(f.code); return out + ":" + Nums(f.g);
    default: return out + ":" + Nums(f.g);
  }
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
