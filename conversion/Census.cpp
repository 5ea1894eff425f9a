// Counting SXF colours and line types in a store; see Census.h.
#include "conversion/Census.h"

#include <array>
#include <map>

#include "exchange/CadExchange.h"
#include "exchange/CadKinds.h"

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

// The codes the conversion pass converts (the SXF pen's attributes of each
// kind): the colour and line type of lines, circles, arcs and dimension
// lines and a dimension's text colour, a text's colour, a point's or mark's
// colour, a solid's colour unless it is the solid's own RGB. Block
// references are not converted.
template <TCadKind K, class Entity>
EntityCodes CodesOf(TCadKindTag<K>, const Entity& e) {
  EntityCodes c;
  if constexpr (K == kKindBlock) {
    return c;
  } else if constexpr (K == kKindText || K == kKindPoint || K == kKindMark) {
    c.Colour(e.att.Col);
  } else if constexpr (K == kKindDim) {
    c.Colour(e.lin.att.Col);
    c.LineType(e.lin.att.Ltp);
    c.Colour(e.txt.att.Col);
  } else if constexpr (KindHasOwnRgb(K)) {
    c.Solid(e.att);
  } else {
    c.Colour(e.att.Col);
    c.LineType(e.att.Ltp);
  }
  return c;
}

}  // namespace

SxfCensusTaker::SxfCensusTaker() = default;

void SxfCensusTaker::Add(const TCadData& store, int32_t from, int32_t to) {
  for (int32_t pos = from; pos < to; ++pos) {
    const EntityCodes c = VisitEntity(
        store, store.EntNo[pos], [](auto kind, const auto& e) { return CodesOf(kind, e); },
        [] { return EntityCodes{}; });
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
