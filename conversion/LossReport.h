// Telling the user which entities of a selection a conversion leaves out:
// the names of the kinds and of the reasons, in the user's language, and
// the entities grouped by kind and reason, as the dialog's question and the
// batch program's refusal and summary list them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CadExchange.h"

enum class Language { English, Japanese };

// "line", "円弧", ...: what the user calls an entity of that kind.
std::u16string_view KindName(int32_t kind, Language language);
// Why such an entity is not written, as a short phrase.
std::u16string_view DropReasonText(TCadDrop why, Language language);

// The entities of one kind left out for one reason.
struct LossGroup {
  int32_t kind = 0;
  TCadDrop why = TCadDrop::None;
  int32_t count = 0;
  std::vector<int32_t> positions;  // index positions, the first kMaxPositions of them
  static constexpr std::size_t kMaxPositions = 5;
};

// The entities grouped by kind, then reason; the groups in kind order.
std::vector<LossGroup> GroupLosses(std::span<const TCadDropped> dropped);

// One line a group, UTF-8 with LF, for a terminal:
// "  circular solid (sc): 1, fill code not supported (entity 37)"; entities
// are numbered from 1 in the order the host listed them.
std::string FormatLossLines(std::span<const TCadDropped> dropped, Language language);
