// The batch program's summary; see Summary.h.
#include "conversion/Summary.h"

#include <string_view>

#include "common/MyFunc.h"
#include "exchange/LeftOutText.h"

namespace {

// "No. 3 (code 103)" or "USER (code 130)".
std::string SxfName(int32_t code, int32_t first, int32_t last, int32_t base) {
  // Both ends are inclusive, and base is one below first, so that numbering starts at 1: with base
  // 100, code 103 gives No. 3.
  if (code >= first && code <= last) return "No. " + NumText(code - base) + " (code " + NumText(code) + ")";
  return "USER (code " + NumText(code) + ")";
}

}  // namespace

std::string FormatSummary(const TCadData& store, const SxfMapping& mapping, const SxfCensus& census,
                          int32_t written, std::span<const TCadDropped> lost, Language language) {
  const bool ja = language == Language::Japanese;
  std::string s;
  s += (ja ? "読み込んだ図形: " : "entities read: ") + NumText(census.entities) + (ja ? " 個\n" : "\n");
  // Zero still prints a line; only a negative count, meaning nothing was written, drops it.
  if (written >= 0)
    s += (ja ? "書き込んだ図形: " : "entities written: ") + NumText(written) + (ja ? " 個\n" : "\n");
  s += DescribeLeftOut(store.EntBlkN, lost, language);
  // "  No. 3 (code 103): 5 entities -> colour 2", "  No.3（103）: 5 個 → 線色 2".
  const auto row = [&](int32_t code, int32_t first, int32_t base, int32_t count, int32_t n, int32_t to,
                       const char* toEn, const char* toJa) {
    // Half-open test of the same range that SxfName checks inclusively; the two must agree, or the
    // languages would name a code differently.
    const bool named = code >= first && code < first + count;
    if (ja) {
      return "  " + (named ? "No." + NumText(code - base) : std::string("USER")) + "（" + NumText(code) +
             "）: " + NumText(n) + " 個 → " + toJa + NumText(to) + "\n";
    }
    // SxfName wants the last code itself, hence the minus 1. Only English needs a singular form,
    // for a count of exactly 1.
    return "  " + SxfName(code, first, first + count - 1, base) + ": " + NumText(n) +
           (n == 1 ? " entity" : " entities") + " -> " + toEn + NumText(to) + "\n";
  };
  if (census.colours.empty()) {
    s += ja ? "SXF 線色: なし\n" : "SXF colours: none\n";
  } else {
    s += ja ? "SXF 線色:\n" : "SXF colours:\n";
    // Rows keep the census's own order; nothing is sorted here.
    for (const auto& [code, n] : census.colours) {
      // Passing base + 1 as first makes the code right after the base No. 1; codes outside the
      // range print as USER with their code, so they stay distinguishable.
      s += row(code, kSxfColourBase + 1, kSxfColourBase, kSxfColourCount, n,
               MappedColour(store, mapping, code), "colour ", "線色 ");
    }
  }
  if (census.lineTypes.empty()) {
    s += ja ? "SXF 線種: なし\n" : "SXF line types: none\n";
  } else {
    s += ja ? "SXF 線種:\n" : "SXF line types:\n";
    for (const auto& [code, n] : census.lineTypes) {
      // Same row layout as the colours, but with the line types' own base and count, so their
      // numbers start again at 1.
      s += row(code, kSxfLineTypeBase + 1, kSxfLineTypeBase, kSxfLineTypeCount, n,
               MappedLineType(store, mapping, code), "line type ", "線種 ");
    }
  }
  return s;
}
