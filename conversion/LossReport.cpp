// Names of kinds and reasons, and the grouping of left-out entities.
#include "conversion/LossReport.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/MyFunc.h"
#include "platform/CodePage.h"

namespace {

struct Names {
  std::u16string_view english, japanese;
};

std::u16string_view Pick(const Names& n, Language language) {
  return language == Language::Japanese ? n.japanese : n.english;
}

}  // namespace

std::u16string_view KindName(int32_t kind, Language language) {
  // clang-format off
  static constexpr Names kKinds[] = {
      {u"unknown kind",        u"種類不明の図形"},
      {u"line",                u"線"},
      {u"circle",              u"円"},
      {u"arc",                 u"円弧"},
      {u"text",                u"文字"},
      {u"point",               u"点"},
      {u"mark",                u"記号"},
      {u"dimension",           u"寸法"},
      {u"block reference",     u"ブロック"},
      {u"two-point solid",     u"ソリッド（2点）"},
      {u"three-point solid",   u"ソリッド（3点）"},
      {u"four-point solid",    u"ソリッド（4点）"},
      {u"circular solid (sc)", u"円ソリッド（sc）"},
      {u"circular solid (se)", u"円ソリッド（se）"},
      {u"ring solid (so)",     u"円環ソリッド（so）"},
      {u"ring solid (sg)",     u"円環ソリッド（sg）"},
  };
  // clang-format on
  const bool known = kind >= kKindLine && kind <= kKindSolidG;
  return Pick(kKinds[known ? kind : 0], language);
}

std::u16string_view DropReasonText(TCadDrop why, Language language) {
  switch (why) {
    case TCadDrop::None: return Pick({u"written", u"書き戻せる"}, language);
    case TCadDrop::NoLength:
      return Pick({u"no length (its ends coincide)", u"長さがない（両端が同じ点）"}, language);
    case TCadDrop::NoRadius: return Pick({u"radius 0 or less", u"半径が 0 以下"}, language);
    case TCadDrop::NoRatio: return Pick({u"ratio 0", u"扁平率が 0"}, language);
    case TCadDrop::NoDirection: return Pick({u"text direction (0, 0)", u"文字の向きと大きさが 0"}, language);
    case TCadDrop::NoText: return Pick({u"text of blanks only", u"文字が空白だけ"}, language);
    case TCadDrop::NoArea:
      return Pick({u"no area (its corners coincide)", u"面積がない（頂点が重なっている）"}, language);
    case TCadDrop::FillCode: return Pick({u"fill code not supported", u"塗りの種類が対応外"}, language);
    case TCadDrop::InnerRadius: return Pick({u"inner radius out of range", u"内側の半径が範囲外"}, language);
    case TCadDrop::BlockReference:
      return Pick({u"block references are not written back", u"ブロックは書き戻さない"}, language);
    case TCadDrop::UnknownKind: return Pick({u"unknown kind", u"種類が不明"}, language);
  }
  return Pick({u"unknown reason", u"理由不明"}, language);
}

std::vector<LossGroup> GroupLosses(std::span<const TCadDropped> dropped) {
  std::map<std::pair<int32_t, int32_t>, LossGroup> groups;
  for (const TCadDropped& d : dropped) {
    LossGroup& g = groups[{d.kind, static_cast<int32_t>(d.why)}];
    g.kind = d.kind;
    g.why = d.why;
    ++g.count;
    if (g.positions.size() < LossGroup::kMaxPositions) g.positions.push_back(d.pos);
  }
  std::vector<LossGroup> list;
  list.reserve(groups.size());
  for (auto& [key, group] : groups) list.push_back(std::move(group));
  return list;
}

std::string FormatLossLines(std::span<const TCadDropped> dropped, Language language) {
  const bool ja = language == Language::Japanese;
  std::u16string text;
  for (const LossGroup& g : GroupLosses(dropped)) {
    text += u"  ";
    text += KindName(g.kind, language);
    text += ja ? u"：" : u": ";
    text += IntToStrS(g.count);
    text += ja ? u" 個、" : u", ";
    text += DropReasonText(g.why, language);
    text += ja ? u"（図形 " : u" (";
    if (!ja) text += g.count == 1 ? u"entity " : u"entities ";
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
      if (i > 0) text += u", ";
      text += IntToStrS(g.positions[i] + 1);
    }
    if (static_cast<std::size_t>(g.count) > g.positions.size()) text += u", ...";
    text += ja ? u"）\n" : u")\n";
  }
  return Utf16ToUtf8(text);
}
