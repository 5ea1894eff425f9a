// The entities as a tool sees them; see CadEntities.h.
#include "exchange/CadEntities.h"

#include <map>
#include <utility>

#include "common/MyFunc.h"
#include "exchange/RecordTable.h"

namespace {

constexpr uint8_t kDimensionText = 2;  // the "cs" text

std::string Num(int32_t v) {
  char digits[kNumberTextMax];
  return std::string(digits, FormatInt(v, digits));
}

bool IsLineRecord(std::string_view line) {
  if (line.empty()) return false;
  const char c = line[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ';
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
  return ja ? "理由不明" : "unknown reason";
}

std::vector<TCadDropped> LostEntities(const TCadData& store) {
  return LostEntities(store.UnwritableEntities());
}

std::vector<TCadDropped> LostEntities(std::span<const TCadDropped> dropped) {
  std::vector<TCadDropped> lost;
  for (const TCadDropped& d : dropped) {
    if (d.why != TCadDrop::BlockReference) lost.push_back(d);
  }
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

std::string DescribeLosses(std::span<const TCadDropped> dropped, Language language) {
  const bool ja = language == Language::Japanese;
  std::string text;
  for (const TCadLossGroup& g : GroupLosses(dropped)) {
    text += "  ";
    text += KindName(g.kind, language);
    text += ja ? "：" : ": ";
    text += Num(g.count);
    text += ja ? " 個、" : ", ";
    text += DropReasonText(g.why, language);
    text += ja ? "（図形 " : g.count == 1 ? " (entity " : " (entities ";
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
      if (i > 0) text += ", ";
      text += Num(g.positions[i] + 1);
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
  if (g < 0 || g > 15 || l < 0 || l > 15) return {};
  return store.LayName[static_cast<std::size_t>(g * 16 + l)];
}

void OutputEntityCounter::Add(std::string_view block) {
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end == std::string_view::npos ? block.size() : end);
    block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Most records are line records; they need no keyword.
    if (!inDimension_ && IsLineRecord(line)) {
      ++count_;
      continue;
    }
    const Keyword keyword = ClassifyWrittenKeyword(line.substr(0, line.find(' ')));
    if (keyword.kind == RecordKind::DimStart) {
      ++count_;
      inDimension_ = true;
    } else if (inDimension_) {
      // The dimension's line and its "cs" text belong to the group just counted.
      if (keyword.kind == RecordKind::Text && keyword.arg == kDimensionText) inDimension_ = false;
    } else if (IsEntityRecord(keyword.kind)) {
      ++count_;
    }
  }
}

int32_t CountOutputEntities(const TCadData& store) {
  OutputEntityCounter counter;
  store.t_Mem.ForEachBlock([&](std::string_view block) {
    counter.Add(block);
    return true;
  });
  return counter.Count();
}

bool OutputHoldsEntity(const TCadData& store) {
  OutputEntityCounter counter;
  store.t_Mem.ForEachBlock([&](std::string_view block) {
    counter.Add(block);
    return counter.Count() == 0;
  });
  return counter.Count() > 0;
}
