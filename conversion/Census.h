// What the batch program tells about a selection: how many entities carried
// each SXF colour and SXF line type, what the mapping makes of them, and how
// many entities the converted output hands back to the host.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "conversion/Conversion.h"
#include "exchange/CadEntities.h"
#include "platform/Language.h"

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

// The code an SXF colour / line type becomes under the mapping.
int32_t MappedColour(const TCadData& store, const SxfMapping& mapping, int32_t code);
int32_t MappedLineType(const TCadData& store, const SxfMapping& mapping, int32_t code);

// The entities an output holds (CountOutputEntities, OutputEntityCounter)
// are counted by exchange/CadEntities.h.

// The summary lines, UTF-8 with LF, in language. lost: the entities the
// output leaves out besides the block references (LostEntities).
std::string FormatSummary(const TCadData& store, const SxfMapping& mapping, const SxfCensus& census,
                          int32_t written, std::span<const TCadDropped> lost = {},
                          Language language = Language::English);
