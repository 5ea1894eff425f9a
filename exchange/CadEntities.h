// The entities of a store as a tool sees them: one call visits every entity
// in the host's order (or those a keep-test keeps) with its kind, place,
// attributes and geometry, to read or to change; another changes the
// attributes of the entities a test selects; and which of them a writing
// would lose.
// What the user calls them (CadNames.h) and how many entities an output
// holds (CadOutputCount.h) come with this header.
//
// Nothing here fails or throws but std::bad_alloc.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

#include "CadExchange.h"
#include "CadGeometry.h"
#include "CadKinds.h"
#include "CadNames.h"
#include "CadOutputCount.h"

// One entity as a visit sees it. The pointers lead into the store's lists:
// what a visit changes through them, the store holds.
template <bool Const>
struct TCadEntityView {
  template <class T>
  using Ptr = std::conditional_t<Const, const T*, T*>;

  int32_t pos = 0;   // its place in the entity index: the host's order
  int32_t kind = 0;  // kKindLine .. kKindSolidG (0 for a position outside the index)
  int32_t no = 0;    // its place in the list of its kind: EntLine[no], EntSldE[no] for kind 13, ...
  // Its own attributes: layer group, layer, attribute bits, index point, and
  // for every kind but the dimension also its colour, line type and width.
  // A text's colour is that of its style when the style is numbered.
  Ptr<TCadEntAttr> att = nullptr;
  // Where its colour, line type and width are: att, or a dimension's line's.
  Ptr<TCadEntAttr> pen = nullptr;
  // A text, or a dimension's text; null for the other kinds.
  Ptr<TCadEntText> text = nullptr;
  // A solid's own RGB value, written where pen->Col is 10; null for the other kinds.
  Ptr<int32_t> rgb = nullptr;
  // The store it lies in.
  const TCadData* store = nullptr;

  // Its points and measures by name, in the drawing's units and degrees
  // (CadGeometry.h says what each means): a TCadLineGeometry for a line, a
  // TCadArcGeometry for an arc, ...; std::monostate outside the index.
  TCadGeometry Geometry() const { return store != nullptr ? GeometryAt(*store, pos) : TCadGeometry{}; }
  // The box it covers (empty outside the index).
  TCadBox Bounds() const { return store != nullptr ? EntityBounds(*store, pos) : TCadBox{}; }

  // A view to change is also one to read.
  operator TCadEntityView<true>() const requires(!Const) {
    return {pos, kind, no, att, pen, text, rgb, store};
  }
};
using TCadEntity = TCadEntityView<false>;
using TCadConstEntity = TCadEntityView<true>;

namespace cad_entities {

// One view for both stores: Store is TCadData or const TCadData. Inline, so
// that a visit reads only what it uses.
template <class View, class Store>
View At(Store& s, int32_t pos) {
  View v{pos};
  if (pos < 0 || pos >= s.EntN) return v;
  v.store = &s;
  const TCadEntNo entry = s.EntNo[pos];
  v.kind = entry.yn;
  v.no = entry.no;
  VisitEntity(
      s, entry,
      [&v](auto kind, auto& e) {
        v.att = &e.att;
        if constexpr (kind == kKindDim) {
          v.pen = &e.lin.att;
          v.text = &e.txt;
        } else {
          v.pen = &e.att;
        }
        if constexpr (kind == kKindText) v.text = &e;
        if constexpr (KindHasOwnRgb(kind)) v.rgb = &e.Color;
      },
      [] {});
  return v;
}

}  // namespace cad_entities

// The entity at index position pos (kind 0 and no pointers outside the index).
inline TCadEntity EntityAt(TCadData& store, int32_t pos) { return cad_entities::At<TCadEntity>(store, pos); }
inline TCadConstEntity EntityAt(const TCadData& store, int32_t pos) {
  return cad_entities::At<TCadConstEntity>(store, pos);
}

// Calls visit(entity) for every entity in index order. A visit that returns
// bool ends the walk by returning false, and ForEachEntity then returns false.
template <class Store, class Visit>
bool ForEachEntity(Store& store, Visit&& visit) {
  for (int32_t i = 0; i < store.EntN; ++i) {
    const auto entity = EntityAt(store, i);
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, decltype(entity)>, bool>) {
      if (!visit(entity)) return false;
    } else {
      visit(entity);
    }
  }
  return true;
}

// A keep-test: keep(entity) answers whether an entity is kept (visited,
// written). WriteInOrder takes one too (CadWalk.h).
template <class Keep>
concept TCadKeep = std::is_invocable_r_v<bool, Keep&, const TCadConstEntity&>;

// Calls visit(entity) for every entity keep keeps, in index order; the same
// early end as above.
template <class Store, TCadKeep Keep, class Visit>
bool ForEachEntity(Store& store, Keep&& keep, Visit&& visit) {
  return ForEachEntity(store, [&](const auto& entity) {
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, decltype(entity)>, bool>) {
      return !keep(TCadConstEntity(entity)) || visit(entity);
    } else {
      if (keep(TCadConstEntity(entity))) visit(entity);
    }
  });
}

// What ChangeAttributes sets. A layer group or layer outside 0..15 keeps
// each entity's own; kKeep keeps the others.
struct TCadAttrChange {
  static constexpr int32_t kKeep = -1;
  int32_t LGrp = kKeep, Lay = kKeep;              // set in att
  int32_t Col = kKeep, Ltp = kKeep, Wid = kKeep;  // set in pen
};

// Sets what change names on every entity that select picks; returns how many
// it picked.
int32_t ChangeAttributes(TCadData& store, const std::function<bool(const TCadConstEntity&)>& select,
                         const TCadAttrChange& change);

// The entities a writing loses although the host sent them: those the
// emitters refuse (UnwritableEntities without the block references, which no
// tool writes back). The host erases them from the drawing when it reads the
// file back, so a tool asks, or refuses, before it writes.
std::vector<TCadDropped> LostEntities(const TCadData& store);
// The same among what a walk left out (its dropped list), without asking the
// store again.
std::vector<TCadDropped> LostEntities(std::span<const TCadDropped> dropped);
