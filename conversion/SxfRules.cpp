// The mapping's positions; see SxfRules.h.
#include "conversion/SxfRules.h"

#include <cstddef>

#include "exchange/CadExchange.h"

// k must lie in 1..33, since nothing checks it: 17 gives cl[17], 18 gives tp[1], and 34 would run
// past tp.
int32_t& MappingPosition(SxfMapping& mapping, int k) {
  return k <= kColourListCount ? mapping.cl[static_cast<std::size_t>(k)]
                               : mapping.tp[static_cast<std::size_t>(k - kColourListCount)];
}

int32_t MappingPosition(const SxfMapping& mapping, int k) {
  // The cast only reuses the overload above; the value is copied out, so mapping stays unchanged.
  return MappingPosition(const_cast<SxfMapping&>(mapping), k);
}

SxfMapping AsListsShowIt(const SxfMapping& mapping) {
  SxfMapping shown = mapping;
  // Position 12 becomes -1 in a colour list (10 entries) but stays 12 in a line-type list (19).
  for (int k = 1; k <= kListCount; ++k)
    MappingPosition(shown, k) = ListPosition(k, MappingPosition(mapping, k));
  return shown;
}

SxfMapping ResetMapping() {
  SxfMapping m;
  // The table counts from 0, so list 18 takes index 17, a 1, into tp[1].
  for (int k = 1; k <= kListCount; ++k)
    MappingPosition(m, k) = kResetPositions[static_cast<std::size_t>(k - 1)];
  return m;
}

// Pass only SXF colours: a code without an SXF number is converted as USER, through cl[17].
int32_t MappedColour(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  const int k = SxfColourElement(code);
  return store.ColIndexToCode(mapping.cl[static_cast<std::size_t>(k)]);
}

int32_t MappedLineType(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  const int k = SxfLineTypeElement(code);
  return store.LtpIndexToCode(mapping.tp[static_cast<std::size_t>(k)]);
}
