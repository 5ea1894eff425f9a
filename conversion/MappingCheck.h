// What a mapping does to a selection that the operator should know before
// OK, beyond the counts: rows left at "現在…" that write an SXF code back
// (the host's current colour or line type is itself SXF), and several SXF
// colours or line types that all become one (every list at the same entry,
// as at first start). Only rows that hold entities of the selection count.
#pragma once

#include <cstdint>

#include "conversion/Census.h"
#include "conversion/SxfRules.h"

class TCadData;

struct MappingCheck {
  // The SXF colour / line-type code that rows holding entities write back
  // although they convert SXF ones; 0 when none does.
  int32_t colourStaysSxf = 0;
  int32_t lineTypeStaysSxf = 0;
  // How many rows holding entities all become the one code beside them; 0
  // unless there are at least two such rows and they all go to one code.
  int32_t coloursIntoOne = 0;
  int32_t oneColour = 0;
  int32_t lineTypesIntoOne = 0;
  int32_t oneLineType = 0;
};

MappingCheck CheckMapping(const TCadData& store, const SxfCensus& census, const SxfMapping& mapping);

// The code the row of list k (1..33) writes under the mapping.
int32_t RowTarget(const TCadData& store, const SxfMapping& mapping, int k);
