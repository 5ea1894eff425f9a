// What the user calls things: the kinds of entities, the reasons an entity
// cannot be written back and the losses of a writing told by kind and
// reason, in English or Japanese; the host's names of layer groups and layers
// (their numbers: LayerText and ParseLayerNumber, CodeTables.h).
//
// Nothing here fails or throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CadExchange.h"
#include "platform/Language.h"

// What the user calls an entity of a kind: "line", "circle", ...,
// "circular solid (se)" for kind 13, ...; "unknown kind" for any other value.
// In Japanese ("線", "円", ...) on request. UTF-8.
std::string_view KindName(int32_t kind, Language language = Language::English);
// Why an entity is not written back, as a short phrase: "no length (its ends
// coincide)", ...; "written" for TCadDrop::None.
std::string_view DropReasonText(TCadDrop why, Language language = Language::English);

// The entities of one kind left out for one reason.
struct TCadLossGroup {
  int32_t kind = 0;
  TCadDrop why = TCadDrop::None;
  int32_t count = 0;
  std::vector<int32_t> positions;  // index positions, the first kMaxPositions of them
  static constexpr std::size_t kMaxPositions = 5;
};
// The entities grouped by kind, then reason; the groups in kind order.
std::vector<TCadLossGroup> GroupLosses(std::span<const TCadDropped> dropped);
// One line a group, for a terminal: "  circular solid (sc): 1, fill code not
// supported (entity 37)"; entities are numbered from 1 in the host's order.
std::string DescribeLosses(std::span<const TCadDropped> dropped, Language language = Language::English);

// The host's name of layer group g, and of layer l of group g ("lgn" and
// "lyn" records); empty when it sent none, or outside 0..15.
std::u16string_view LayerGroupName(const TCadData& store, int32_t g);
std::u16string_view LayerName(const TCadData& store, int32_t g, int32_t l);
