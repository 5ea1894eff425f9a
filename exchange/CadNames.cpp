// What the user calls things; see CadNames.h.
#include "exchange/CadNames.h"

#include <map>
#include <utility>

#include "common/MyFunc.h"

// Turns entity kinds and drop reasons into short phrases and a list of dropped entities into
// printable lines, and looks up layer names in the store. DescribeLosses has GroupLosses gather
// the entries first, then words each group through KindName and DropReasonText. The phrases are
// views of static literals, while the layer names are views into the store and last only as long
// as its strings stay unchanged. The rows of the kind table must follow the numeric order of the
// kind constants, since the kind is the row index; row 0 takes whatever is out of range.
std::string_view KindName(int32_t kind, Language language) {
  // clang-format off
  static constexpr std::string_view kNames[][2] = {
      {"unknown kind",        "種類不明の図形"},
      {"line",                "線"},
      {"circle",              "円"},
      {"arc",                 "円弧"},
      {"text",                "文字"},
      {"point",               "点"},
      {"mark",                "記号"},
      {"dimension",           "寸法"},
      {"block reference",     "ブロック"},
      {"two-point solid",     "ソリッド（2点）"},
      {"three-point solid",   "ソリッド（3点）"},
      {"four-point solid",    "ソリッド（4点）"},
      {"circular solid (sc)", "円ソリッド（sc）"},
      {"circular solid (se)", "円ソリッド（se）"},
      {"ring solid (so)",     "円環ソリッド（so）"},
      {"ring solid (sg)",     "円環ソリッド（sg）"},
  };
  // clang-format on
  return kNames[kind >= kKindLine && kind <= kKindSolidG ? kind : 0][language == Language::Japanese ? 1 : 0];
}

std::string_view DropReasonText(TCadDrop why, Language language) {
  const bool ja = language == Language::Japanese;
  switch (why) {
    case TCadDrop::None: return ja ? "書き戻せる" : "written";
    case TCadDrop::NoLength: return ja ? "長さがない（両端が同じ点）" : "no length (its ends coincide)";
    case TCadDrop::NoRadius: return ja ? "半径が 0 以下" : "radius 0 or less";
    case TCadDrop::NoRatio: return ja ? "扁平率が 0" : "ratio 0";
    case TCadDrop::NoDirection: return ja ? "文字の向きと大きさが 0" : "text direction (0, 0)";
    case TCadDrop::NoText: return ja ? "文字が空白だけ" : "text of blanks only";
    case TCadDrop::NoArea: return ja ? "面積がない（頂点が重なっている）" : "no area (its corners coincide)";
    case TCadDrop::FillCode: return ja ? "塗りの種類が対応外" : "fill code not supported";
    case TCadDrop::InnerRadius: return ja ? "内側の半径が範囲外" : "inner radius out of range";
    case TCadDrop::BlockReference:
      return ja ? "ブロックは書き戻さない" : "block references are not written back";
    case TCadDrop::UnknownKind: return ja ? "種類が不明" : "unknown kind";
  }
  // Reached only by a value that matches no case, such as a number cast to the enum.
  return ja ? "理由不明" : "unknown reason";
}

std::vector<TCadLossGroup> GroupLosses(std::span<const TCadDropped> dropped) {
  // The ordered map sets the order of the result: by kind, then by the numeric value of the
  // reason.
  std::map<std::pair<int32_t, int32_t>, TCadLossGroup> groups;
  for (const TCadDropped& d : dropped) {
    TCadLossGroup& g = groups[{d.kind, static_cast<int32_t>(d.why)}];
    g.kind = d.kind;
    g.why = d.why;
    ++g.count;
    // The count goes on past the cap: seven equal losses give count 7 and the first five
    // positions.
    if (g.positions.size() < TCadLossGroup::kMaxPositions) g.positions.push_back(d.pos);
  }
  std::vector<TCadLossGroup> list;
  list.reserve(groups.size());
  for (auto& [key, group] : groups) list.push_back(std::move(group));
  return list;
}

std::string DescribeLosses(std::span<const TCadDropped> dropped, Language language) {
  const bool ja = language == Language::Japanese;
  std::string text;
  for (const TCadLossGroup& g : GroupLosses(dropped)) {
    text += "  ";
    text += KindName(g.kind, language);
    text += ja ? "：" : ": ";
    text += NumText(g.count);
    text += ja ? " 個、" : ", ";
    text += DropReasonText(g.why, language);
    text += ja ? "（図形 " : g.count == 1 ? " (entity " : " (entities ";
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
      if (i > 0) text += ", ";
      // Positions count from 0, so index position 36 is shown as 37.
      text += NumText(g.positions[i] + 1);
    }
    if (static_cast<std::size_t>(g.count) > g.positions.size()) text += ", ...";
    text += ja ? "）\n" : ")\n";
  }
  return text;
}

std::u16string_view LayerGroupName(const TCadData& store, int32_t g) {
  if (g < 0 || g > 15) return {};
  return store.LGrpName[static_cast<std::size_t>(g)];
}

std::u16string_view LayerName(const TCadData& store, int32_t g, int32_t l) {
  // Both numbers need the check: group 0 with layer 16 would otherwise give the name of group 1,
  // layer 0.
  if (g < 0 || g > 15 || l < 0 || l > 15) return {};
  // Sixteen layers a group in one flat array: group 2, layer 3 is entry 35.
  return store.LayName[static_cast<std::size_t>(g * 16 + l)];
}
