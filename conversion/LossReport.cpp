// Names of kinds and reasons in the user's language, and the lines that list
// left-out entities.
#include "conversion/LossReport.h"

#include <array>

#include "common/MyFunc.h"
#include "platform/CodePage.h"

namespace {

// Names entity kinds and drop reasons in either language and lists the entities left out. The
// Japanese words are literals here; the English ones come from the library and are widened once
// into static tables, so the views returned stay valid until the program ends. An English list is
// left wholly to the library, while the Japanese one is put together here from the library's
// groups and turned into UTF-8 at the end.
constexpr int32_t kKinds = kKindSolidG + 1;
constexpr int32_t kReasons = static_cast<int32_t>(TCadDrop::UnknownKind) + 1;

// The library's English names as UTF-16, made once.
template <int32_t N, class Name>
const std::array<std::u16string, N>& Widened(Name name) {
  // Each lambda passed in has its own type and so its own instantiation and table, which keeps
  // kinds and reasons apart. The first call fills the table, and C++ makes other threads wait
  // until that is done; later calls do not use name at all.
  static const std::array<std::u16string, N> table = [&] {
    std::array<std::u16string, N> t;
    for (int32_t i = 0; i < N; ++i) t[static_cast<std::size_t>(i)] = Utf8ToUtf16(name(i));
    return t;
  }();
  return table;
}

}  // namespace

// A kind outside kKindLine to kKindSolidG becomes index 0 before either table is read. The
// Japanese rows follow the kind numbers, so a new kind needs its row at the matching place.
std::u16string_view KindName(int32_t kind, Language language) {
  // clang-format off
  static constexpr std::u16string_view kJapanese[kKinds] = {
      u"種類不明の図形",
      u"線",
      u"円",
      u"円弧",
      u"文字",
      u"点",
      u"記号",
      u"寸法",
      u"ブロック",
      u"ソリッド（2点）",
      u"ソリッド（3点）",
      u"ソリッド（4点）",
      u"円ソリッド（sc）",
      u"円ソリッド（se）",
      u"円環ソリッド（so）",
      u"円環ソリッド（sg）",
  };
  // clang-format on
  const std::size_t k = kind >= kKindLine && kind <= kKindSolidG ? static_cast<std::size_t>(kind) : 0;
  if (language == Language::Japanese) return kJapanese[k];
  return Widened<kKinds>([](int32_t i) { return KindName(i); })[k];
}

std::u16string_view DropReasonText(TCadDrop why, Language language) {
  if (language == Language::English) {
    // Checked as a number before it is used as an index, because an enum variable can hold a value
    // that has no enumerator.
    const auto i = static_cast<int32_t>(why);
    if (i < 0 || i >= kReasons) return u"unknown reason";
    return Widened<kReasons>(
        [](int32_t r) { return DropReasonText(static_cast<TCadDrop>(r)); })[static_cast<std::size_t>(i)];
  }
  // With no default label, compilers can warn when a new reason has no phrase; a value outside the
  // enum falls through to the return after the switch.
  switch (why) {
    case TCadDrop::None: return u"書き戻せる";
    case TCadDrop::NoLength: return u"長さがない（両端が同じ点）";
    case TCadDrop::NoRadius: return u"半径が 0 以下";
    case TCadDrop::NoRatio: return u"扁平率が 0";
    case TCadDrop::NoDirection: return u"文字の向きと大きさが 0";
    case TCadDrop::NoText: return u"文字が空白だけ";
    case TCadDrop::NoArea: return u"面積がない（頂点が重なっている）";
    case TCadDrop::FillCode: return u"塗りの種類が対応外";
    case TCadDrop::InnerRadius: return u"内側の半径が範囲外";
    case TCadDrop::BlockReference: return u"ブロックは書き戻さない";
    case TCadDrop::UnknownKind: return u"種類が不明";
  }
  return u"理由不明";
}

std::string FormatLossLines(std::span<const TCadDropped> dropped, Language language) {
  if (language == Language::English) return DescribeLosses(dropped);
  std::u16string text;
  for (const LossGroup& g : GroupLosses(dropped)) {
    text += u"  ";
    text += KindName(g.kind, language);
    text += u"：";
    text += IntToStrS(g.count);
    text += u" 個、";
    text += DropReasonText(g.why, language);
    text += u"（図形 ";
    // Positions count from 0 in the index and are shown from 1, so position 36 is printed as 37.
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
      if (i > 0) text += u", ";
      text += IntToStrS(g.positions[i] + 1);
    }
    // A group may count more entities than it lists positions for; the dots then show that the
    // list is cut short, while the count before it remains the full one.
    if (static_cast<std::size_t>(g.count) > g.positions.size()) text += u", ...";
    text += u"）\n";
  }
  return Utf16ToUtf8(text);
}
