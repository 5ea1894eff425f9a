// The library's own walks over the entity index, on WriteInOrder's insides
// (CadWalk.h): the bulk re-emission (S_EntAll, S_EntAllp) and the pass that
// follows a reader (ReadAlong.h). Internal to the library; not installed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "exchange/CadWalk.h"

namespace cad_walk {

// Every entry of the index in order, keeping everything (WalkKept): returns
// the entries handled; dropped, when given, receives what was left out.
// entries(want) tells how many index entries may be read.
template <class Pen, class Entries>
int32_t WalkIndex(const TCadData& from, TCadData& to, Pen& pen, bool curvesAsPolylines, Loop& loop,
                  std::vector<TCadDropped>* dropped, Entries&& entries) {
  TCadWalkResult result;
  if (dropped != nullptr) result.dropped = std::move(*dropped);
  WalkKept(from, to, pen, curvesAsPolylines, loop, std::forward<Entries>(entries), KeepAll{}, result);
  if (dropped != nullptr) *dropped = std::move(result.dropped);
  return result.walked;
}

// The same over the whole of one store, written through itself.
template <class Pen>
int32_t WalkIndex(TCadData& cad, Pen& pen, bool curvesAsPolylines, Loop& loop,
                  std::vector<TCadDropped>* dropped) {
  return WalkIndex(cad, cad, pen, curvesAsPolylines, loop, dropped, WholeIndex{cad});
}

}  // namespace cad_walk
