// The census of a selection: how many entities carry each SXF colour and
// SXF line type, and how many each of the dialog's lists converts. The
// dialog's rows, the mapping check and the batch program's summary
// (Summary.h) tell it.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "conversion/SxfRules.h"

class TCadData;

struct SxfCensus {
  int32_t entities = 0;                  // entities in the store
  int32_t withColour = 0;                // entities carrying an SXF colour
  int32_t withLineType = 0;              // entities carrying an SXF line type
  std::map<int32_t, int32_t> colours;    // SXF colour code -> entities carrying it
  std::map<int32_t, int32_t> lineTypes;  // SXF line-type code -> entities carrying it
  // By the dialog's lists: rows[k] (k = 1..33) counts the entities carrying
  // a code that list k converts, once per entity: an entity with two SXF
  // user colours counts once for the USER row. Element 0 is unused.
  std::array<int32_t, kListCount + 1> rows{};
};

// Counts, per SXF code, the entities whose converted colour or line type
// carries it (the same attributes the conversion pass converts; a solid's
// own RGB colour is not an SXF colour). An entity counts once per code.
SxfCensus TakeCensus(const TCadData& store);

// The same census taken a stretch of the index at a time, as the entities
// come (a pass that follows the reader): Add each entry once, in any order.
class SxfCensusTaker {
 public:
  SxfCensusTaker();
  // Counts the entities at index positions from .. to - 1.
  void Add(const TCadData& store, int32_t from, int32_t to);
  // The census of what was added, of a store holding entities entities.
  SxfCensus Result(int32_t entities) const;

 private:
  // Codes up to 1023 (every one the dialog names) count in a table, any
  // other in the census's map.
  static constexpr int32_t kDense = 1024;
  using DenseCounts = std::array<int32_t, kDense>;
  static void Count(DenseCounts& dense, std::map<int32_t, int32_t>& rest, int32_t code);

  SxfCensus census_;
  DenseCounts colours_{};
  DenseCounts lineTypes_{};
};
