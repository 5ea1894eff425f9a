// The entities as a tool sees them; see CadEntities.h.
#include "exchange/CadEntities.h"

// Edits attributes in place through the pointers of each visited view, and filters lists of
// unwritable entities down to those that count as lost.
int32_t ChangeAttributes(TCadData& store, const std::function<bool(const TCadConstEntity&)>& select,
                         const TCadAttrChange& change) {
  constexpr int32_t kKeep = TCadAttrChange::kKeep;
  const auto isLayer = [](int32_t n) { return n >= 0 && n <= 15; };
  int32_t picked = 0;
  ForEachEntity(store, [&](const TCadEntity& e) {
    // The null test comes first, so select can read att without testing it.
    if (e.att == nullptr || !select(e)) return;
    ++picked;
    if (isLayer(change.LGrp)) e.att->LGrp = change.LGrp;
    if (isLayer(change.Lay)) e.att->Lay = change.Lay;
    // For a dimension, pen is its line's record, so att and the text keep their own colour.
    if (change.Col != kKeep) e.pen->Col = change.Col;
    if (change.Ltp != kKeep) e.pen->Ltp = change.Ltp;
    if (change.Wid != kKeep) e.pen->Wid = change.Wid;
  });
  return picked;
}

std::vector<TCadDropped> LostEntities(const TCadData& store) {
  return LostEntities(store.UnwritableEntities());
}

std::vector<TCadDropped> LostEntities(std::span<const TCadDropped> dropped) {
  std::vector<TCadDropped> lost;
  for (const TCadDropped& d : dropped) {
    // Drops of NoLength, BlockReference and NoText give NoLength and NoText, in that order.
    if (d.why != TCadDrop::BlockReference) lost.push_back(d);
  }
  return lost;
}
