// What every store the reader fills must satisfy, whatever bytes it read.
// Free of GoogleTest so that the fuzz targets trap on the same rules the
// tests expect: StoreInvariantBroken names the first rule a store breaks,
// or gives "" when it keeps them all.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/CadExchange.h"

inline std::string StoreInvariantBroken(const TCadData& d) {
  // EntN is the sum of the counts, and the index names every element of every
  // list exactly once, in the order each list grew.
  const int32_t counts[16] = {0,          d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
                              d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                              d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
  int32_t sum = 0;
  for (int32_t c : counts) sum += c;
  if (d.EntN != sum) {
    return "EntN " + std::to_string(d.EntN) + " is not the sum of the counts " + std::to_string(sum);
  }
  int32_t next[16] = {};
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TCadEntNo& e = d.EntNo[i];
    if (e.yn < 1 || e.yn > 15) return "entry " + std::to_string(i) + " has kind " + std::to_string(e.yn);
    if (e.no != next[e.yn]) {
      return "entry " + std::to_string(i) + " names element " + std::to_string(e.no) + " of kind " +
             std::to_string(e.yn) + " instead of " + std::to_string(next[e.yn]);
    }
    ++next[e.yn];
  }
  for (int k = 1; k <= 15; ++k) {
    if (next[k] != counts[k]) {
      return "the index names " + std::to_string(next[k]) + " of the " + std::to_string(counts[k]) +
             " elements of kind " + std::to_string(k);
    }
  }
  // A dimension's line is never part of a curve, and its text is always
  // number 2, whatever the records before it said.
  for (int32_t i = 0; i < d.EntDimN; ++i) {
    if (d.EntDim[i].lin.CrvNo != 0) return "dimension " + std::to_string(i) + " has a curve number";
    if (d.EntDim[i].txt.no != 2) return "dimension " + std::to_string(i) + " has a text number but 2";
  }
  // Layer group and layer, written and current, stay in 0..15; the text
  // code in 0..8.
  auto inLayerRange = [](int32_t v) { return v >= 0 && v <= 15; };
  if (!inLayerRange(d.w_LGrp) || !inLayerRange(d.w_Lay)) return "written layer group or layer out of range";
  if (!inLayerRange(d.CurLGrp) || !inLayerRange(d.CurLay)) return "current layer group or layer out of range";
  if (d.w_Mbs < 0 || d.w_Mbs > 8) return "text code " + std::to_string(d.w_Mbs) + " out of range";
  // Index points count from 1; slot 0 stays unused.
  if (d.IPointN < 0 || d.IPoints[0].flg) return "index points: negative count or slot 0 used";
  return "";
}
