// The entities as a tool sees them; see CadEntities.h.
#include "exchange/CadEntities.h"

#include <map>
#include <utility>

#include "common/MyFunc.h"

namespace {

std::string Num(int32_t v) {
  char digits[kNumberTextMax];
  return std::string(digits, FormatInt(v, digits));
}

}  // namespace

int32_t ChangeAttributes(TCadData& store, const std::function<bool(const TCadConstEntity&)>& select,
                         const TCadAttrChange& change) {
  constexpr int32_t kKeep = TCadAttrChange::kKeep;
  const auto isLayer = [](int32_t n) { return n >= 0 && n <= 15; };
  int32_t picked = 0;
  ForEachEntity(store, [&](const TCadEntity& e) {
    if (e.att == nullptr || !select(e)) return;
    ++picked;
    if (isLayer(change.LGrp)) e.att->LGrp = change.LGrp;
    if (isLayer(change.Lay)) e.att->Lay = change.Lay;
    if (change.Col != kKeep) e.pen->Col = change.Col;
    if (change.Ltp != kKeep) e.pen->Ltp = change.Ltp;
    if (change.Wid != kKeep) e.pen->Wid = change.Wid;
  });
  return picked;
}

std::string_view KindName(int32_t kind) {
  static constexpr std::string_view kNames[] = {
      "unknown kind",
      "line",
      "circle",
      "arc",
      "text",
      "point",
      "mark",
      "dimension",
      "block reference",
      "two-point solid",
      "three-point solid",
      "four-point solid",
      "circular solid (sc)",
      "circular solid (se)",
      "ring solid (so)",
      "ring solid (sg)",
  };
  return kNames[kind >= kKindLine && kind <= kKindSolidG ? kind : 0];
}

std::string_view DropReasonText(TCadDrop why) {
  switch (why) {
    case TCadDrop::None: return "written";
    case TCadDrop::NoLength: return "no length (its ends coincide)";
    case TCadDrop::NoRadius: return "radius 0 or less";
    case TCadDrop::NoRatio: return "ratio 0";
    case TCadDrop::NoDirection: return "text direction (0, 0)";
    case TCadDrop::NoText: return "text of blanks only";
    case TCadDrop::NoArea: return "no area (its corners coincide)";
    case TCadDrop::FillCode: return "fill code not supported";
    case TCadDrop::InnerRadius: return "inner radius out of range";
    case TCadDrop::BlockReference: return "block references are not written back";
    case TCadDrop::UnknownKind: return "unknown kind";
  }
  return "unknown reason";
}

std::vector<TCadDropped> LostEntities(const TCadData& store) {
  std::vector<TCadDropped> lost = store.UnwritableEntities();
  std::erase_if(lost, [](const TCadDropped& d) { return d.why == TCadDrop::BlockReference; });
  return lost;
}

std::vector<TCadLossGroup> GroupLosses(std::span<const TCadDropped> dropped) {
  std::map<std::pair<int32_t, int32_t>, TCadLossGroup> groups;
  for (const TCadDropped& d : dropped) {
    TCadLossGroup& g = groups[{d.kind, static_cast<int32_t>(d.why)}];
    g.kind = d.kind;
    g.why = d.why;
    ++g.count;
    if (g.positions.size() < TCadLossGroup::kMaxPositions) g.positions.push_back(d.pos);
  }
  std::vector<TCadLossGroup> list;
  list.reserve(groups.size());
  for (auto& [key, group] : groups) list.push_back(std::move(group));
  return list;
}

std::string DescribeLosses(std::span<const TCadDropped> dropped) {
  std::string text;
  for (const TCadLossGroup& g : GroupLosses(dropped)) {
    text += "  ";
    text += KindName(g.kind);
    text += ": " + Num(g.count) + ", ";
    text += DropReasonText(g.why);
    text += g.count == 1 ? " (entity " : " (entities ";
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
      if (i > 0) text += ", ";
      text += Num(g.positions[i] + 1);
    }
    if (static_cast<std::size_t>(g.count) > g.positions.size()) text += ", ...";
    text += ")\n";
  }
  return text;
}

std::u16string_view LayerGroupName(const TCadData& store, int32_t g) {
  if (g < 0 || g > 15) return {};
  return store.LGrpName[static_cast<std::size_t>(g)];
}

std::u16string_view LayerName(const TCadData& store, int32_t g, int32_t l) {
  if (g < 0 || g > 15 || l < 0 || l > 15) return {};
  return store.LayName[static_cast<std::size_t>(g * 16 + l)];
}
