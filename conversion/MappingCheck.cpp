// What a mapping does to a selection; see MappingCheck.h.
#include "conversion/MappingCheck.h"

#include "exchange/CadExchange.h"

namespace {

// A code that list k converts: No. n of its group, or a user code for USER.
int32_t RowSource(int k) {
  // Row 3 gives base + 3; row 17, one past the 16 standard colours, gives base + 17, which serves
  // as the sample for all user colours.
  if (k <= kColourListCount) return kSxfColourBase + (k <= kSxfColourCount ? k : kSxfColourCount + 1);
  const int n = k - kColourListCount;
  return kSxfLineTypeBase + (n <= kSxfLineTypeCount ? n : kSxfLineTypeCount + 1);
}

// target is the code of the last row counted, and oneTarget starts true, so both mean something
// only once rows has been checked.
struct GroupCheck {
  int32_t staysSxf = 0;
  int32_t rows = 0;  // rows holding entities
  int32_t target = 0;
  bool oneTarget = true;
};

template <class IsSxf>
GroupCheck CheckGroup(const TCadData& store, const SxfCensus& census, const SxfMapping& mapping, int first,
                      int last, IsSxf isSxf) {
  GroupCheck g;
  for (int k = first; k <= last; ++k) {
    if (census.rows[static_cast<std::size_t>(k)] == 0) continue;
    const int32_t target = RowTarget(store, mapping, k);
    // Keeps the first SXF code found; later rows do not replace it.
    if (isSxf(target) && g.staysSxf == 0) g.staysSxf = target;
    // Comparing with the row before is enough, because the flag is never set again: targets 3, 3,
    // 5 clear it at the third row, and 3, 5, 5 at the second.
    if (g.rows > 0 && target != g.target) g.oneTarget = false;
    g.target = target;
    ++g.rows;
  }
  return g;
}

}  // namespace

int32_t RowTarget(const TCadData& store, const SxfMapping& mapping, int k) {
  return k <= kColourListCount ? MappedColour(store, mapping, RowSource(k))
                               : MappedLineType(store, mapping, RowSource(k));
}

MappingCheck CheckMapping(const TCadData& store, const SxfCensus& census, const SxfMapping& mapping) {
  MappingCheck check;
  const GroupCheck colours = CheckGroup(store, census, mapping, 1, kColourListCount, IsSxfColour);
  const GroupCheck lineTypes =
      CheckGroup(store, census, mapping, kColourListCount + 1, kListCount, IsSxfLineType);
  check.colourStaysSxf = colours.staysSxf;
  check.lineTypeStaysSxf = lineTypes.staysSxf;
  // One row alone trivially has one target, so at least two are needed before anything counts as
  // merged.
  if (colours.rows >= 2 && colours.oneTarget) {
    check.coloursIntoOne = colours.rows;
    check.oneColour = colours.target;
  }
  if (lineTypes.rows >= 2 && lineTypes.oneTarget) {
    check.lineTypesIntoOne = lineTypes.rows;
    check.oneLineType = lineTypes.target;
  }
  return check;
}
