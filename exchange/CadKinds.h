// Each kind of entity once: from an index entry to the list that keeps its
// kind and the typed record in it. The walk, the entity views, the
// unwritable test, the geometry, the census and the dump all go through
// VisitEntity, so this is the one place where a kind meets its list.
#pragma once

#include <type_traits>

#include "CadExchange.h"

// Kind K as a type of its own. A visit tests it at compile time (if
// constexpr (kind == kKindText)); it converts to the kind's number.
template <TCadKind K>
using TCadKindTag = std::integral_constant<TCadKind, K>;

// Calls visit(TCadKindTag<K>{}, record) with the record the index entry
// leads to: a TCadEntLine for a line, a TCadEntSldC (in EntSldE) for kind
// 13, ...; const when the store is. An entry of no kind the store has calls
// otherwise() instead. Returns what they return, which must be one type.
// entry.no must lie within its kind's list, as the index's entries do.
template <class Store, class Visit, class Otherwise>
requires std::is_same_v<std::remove_const_t<Store>, TCadData>
decltype(auto) VisitEntity(Store& store, const TCadEntNo& entry, Visit&& visit, Otherwise&& otherwise) {
  const int32_t no = entry.no;
  // clang-format off
  switch (entry.yn) {
    case kKindLine:   return visit(TCadKindTag<kKindLine>{},   store.EntLine[no]);
    case kKindCircle: return visit(TCadKindTag<kKindCircle>{}, store.EntCirc[no]);
    case kKindArc:    return visit(TCadKindTag<kKindArc>{},    store.EntArc[no]);
    case kKindText:   return visit(TCadKindTag<kKindText>{},   store.EntText[no]);
    case kKindPoint:  return visit(TCadKindTag<kKindPoint>{},  store.EntPnt[no]);
    case kKindMark:   return visit(TCadKindTag<kKindMark>{},   store.EntMark[no]);
    case kKindDim:    return visit(TCadKindTag<kKindDim>{},    store.EntDim[no]);
    case kKindBlock:  return visit(TCadKindTag<kKindBlock>{},  store.EntBlk[no]);
    case kKindSolid2: return visit(TCadKindTag<kKindSolid2>{}, store.EntSld2[no]);
    case kKindSolid3: return visit(TCadKindTag<kKindSolid3>{}, store.EntSld3[no]);
    case kKindSolid4: return visit(TCadKindTag<kKindSolid4>{}, store.EntSld4[no]);
    case kKindSolidC: return visit(TCadKindTag<kKindSolidC>{}, store.EntSldC[no]);
    case kKindSolidD: return visit(TCadKindTag<kKindSolidD>{}, store.EntSldE[no]);
    case kKindSolidO: return visit(TCadKindTag<kKindSolidO>{}, store.EntSldO[no]);
    case kKindSolidG: return visit(TCadKindTag<kKindSolidG>{}, store.EntSldG[no]);
    default:          return otherwise();
  }
  // clang-format on
}

// Whether the records of a kind carry a solid's own RGB value (Color): the
// solids' kinds.
constexpr bool KindHasOwnRgb(int32_t kind) { return kind >= kKindSolid2 && kind <= kKindSolidG; }
