// Counting SXF colours and line types in a store, and the summary of a
// conversion.
#include "conversion/Census.h"

#include <array>
#include <map>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/LeftOutText.h"

namespace {

// Collects the codes of one entity without counting a code twice.
struct EntityCodes {
  std::array<int32_t, 3> col{};
  int nCol = 0;
  std::array<int32_t, 2> ltp{};
  int nLtp = 0;

  void Colour(int32_t c) {
    if (!IsSxfColour(c)) return;
    for (int i = 0; i < nCol; ++i)
      if (col[static_cast<std::size_t>(i)] == c) return;
    col[static_cast<std::size_t>(nCol++)] = c;
  }
  void LineType(int32_t t) {
    if (!IsSxfLineType(t)) return;
    for (int i = 0; i < nLtp; ++i)
      if (ltp[static_cast<std::size_t>(i)] == t) return;
    ltp[static_cast<std::size_t>(nLtp++)] = t;
  }
  void Solid(const TCadEntAttr& att) {
    if (att.Col != kSolidOwnRgb) Colour(att.Col);
  }
};

// The codes the conversion pass converts: the pen's colour and line type of
// the kinds drawn with one, the text's colour, a point's or mark's colour,
// a solid's colour unless it is the solid's own RGB.
EntityCodes CodesOf(const TCadConstEntity& e) {
  EntityCodes c;
  switch (e.kind) {
    case kKindBlock: break;  // block references are not converted
    case kKindPoint:
    case kKindMark: c.Colour(e.att->Col); break;
    case kKindText: c.Colour(e.text->att.Col); break;
    default:
      if (e.rgb != nullptr) {
        c.Solid(*e.att);
      } else if (e.pen != nullptr) {
        c.Colour(e.pen->Col);
        c.LineType(e.pen->Ltp);
        if (e.text != nullptr) c.Colour(e.text->att.Col);  // a dimension's text
      }
      break;
  }
  return c;
}

std::string Num(int32_t v) {
  char buf[kNumberTextMax];
  return std::string(buf, FormatInt(v, buf));
}

// "No. 3 (code 103)" or "USER (code 130)".
std::string SxfName(int32_t code, int32_t first, int32_t last, int32_t base) {
  if (code >= first && code <= last) return "No. " + Num(code - base) + " (code " + Num(code) + ")";
  return "USER (code " + Num(code) + ")";
}

}  // namespace

SxfCensusTaker::SxfCensusTaker() = default;

void SxfCensusTaker::Add(const TCadData& store, int32_t from, int32_t to) {
  for (int32_t pos = from; pos < to; ++pos) {
    const EntityCodes c = CodesOf(EntityAt(store, pos));
    if (c.nCol > 0) ++census_.withColour;
    if (c.nLtp > 0) ++census_.withLineType;
    for (int i = 0; i < c.nCol; ++i) Count(colours_, census_.colours, c.col[static_cast<std::size_t>(i)]);
    for (int i = 0; i < c.nLtp; ++i) Count(lineTypes_, census_.lineTypes, c.ltp[static_cast<std::size_t>(i)]);
    // Distinct codes of one entity can share a list (two user colours).
    std::array<int, 5> lists{};
    int nLists = 0;
    auto countList = [&](int k) {
      for (int i = 0; i < nLists; ++i)
        if (lists[static_cast<std::size_t>(i)] == k) return;
      lists[static_cast<std::size_t>(nLists++)] = k;
      ++census_.rows[static_cast<std::size_t>(k)];
    };
    for (int i = 0; i < c.nCol; ++i) countList(ColourList(c.col[static_cast<std::size_t>(i)]));
    for (int i = 0; i < c.nLtp; ++i) countList(LineTypeList(c.ltp[static_cast<std::size_t>(i)]));
  }
}

void SxfCensusTaker::Count(DenseCounts& dense, std::map<int32_t, int32_t>& rest, int32_t code) {
  if (code >= 0 && code < kDense) {
    ++dense[static_cast<std::size_t>(code)];
  } else {
    ++rest[code];
  }
}

SxfCensus SxfCensusTaker::Result(int32_t entities) const {
  SxfCensus census = census_;
  census.entities = entities;
  const auto merge = [](const DenseCounts& dense, std::map<int32_t, int32_t>& into) {
    for (int32_t code = 0; code < kDense; ++code) {
      if (dense[static_cast<std::size_t>(code)] != 0) into[code] += dense[static_cast<std::size_t>(code)];
    }
  };
  merge(colours_, census.colours);
  merge(lineTypes_, census.lineTypes);
  return census;
}

SxfCensus TakeCensus(const TCadData& store) {
  SxfCensusTaker taker;
  taker.Add(store, 0, store.EntN);
  return taker.Result(store.EntN);
}

int32_t MappedColour(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  const int k = SxfColourElement(code);
  return store.ColIndexToCode(mapping.cl[static_cast<std::size_t>(k)]);
}

int32_t MappedLineType(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  const int k = SxfLineTypeElement(code);
  return store.LtpIndexToCode(mapping.tp[static_cast<std::size_t>(k)]);
}

std::string FormatSummary(const TCadData& store, const SxfMapping& mapping, const SxfCensus& census,
                          int32_t written, std::span<const TCadDropped> lost, Language language) {
  const bool ja = language == Language::Japanese;
  std::string s;
  s += (ja ? "読み込んだ図形: " : "entities read: ") + Num(census.entities) + (ja ? " 個\n" : "\n");
  if (written >= 0)
    s += (ja ? "書き込んだ図形: " : "entities written: ") + Num(written) + (ja ? " 個\n" : "\n");
  s += DescribeLeftOut(store.EntBlkN, lost, language);
  // "  No. 3 (code 103): 5 entities -> colour 2", "  No.3（103）: 5 個 → 線色 2".
  const auto row = [&](int32_t code, int32_t first, int32_t base, int32_t count, int32_t n, int32_t to,
                       const char* toEn, const char* toJa) {
    const bool named = code >= first && code < first + count;
    if (ja) {
      return "  " + (named ? "No." + Num(code - base) : std::string("USER")) + "（" + Num(code) +
             "）: " + Num(n) + " 個 → " + toJa + Num(to) + "\n";
    }
    return "  " + SxfName(code, first, first + count - 1, base) + ": " + Num(n) +
           (n == 1 ? " entity" : " entities") + " -> " + toEn + Num(to) + "\n";
  };
  if (census.colours.empty()) {
    s += ja ? "SXF 線色: なし\n" : "SXF colours: none\n";
  } else {
    s += ja ? "SXF 線色:\n" : "SXF colours:\n";
    for (const auto& [code, n] : census.colours) {
      s += row(code, kSxfColourBase + 1, kSxfColourBase, kSxfColourCount, n,
               MappedColour(store, mapping, code), "colour ", "線色 ");
    }
  }
  if (census.lineTypes.empty()) {
    s += ja ? "SXF 線種: なし\n" : "SXF line types: none\n";
  } else {
    s += ja ? "SXF 線種:\n" : "SXF line types:\n";
    for (const auto& [code, n] : census.lineTypes) {
      s += row(code, kSxfLineTypeBase + 1, kSxfLineTypeBase, kSxfLineTypeCount, n,
               MappedLineType(store, mapping, code), "line type ", "線種 ");
    }
  }
  return s;
}
