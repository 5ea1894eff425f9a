// Telling the user which entities of a selection a conversion leaves out, in
// the user's language: the dialog asks in Japanese, the batch program tells
// in English. The English names and the grouping are the library's
// (exchange/CadEntities.h); the Japanese ones are the dialog's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"

enum class Language { English, Japanese };

// "line", "円弧", ...: what the user calls an entity of that kind.
std::u16string_view KindName(int32_t kind, Language language);
// Why such an entity is not written, as a short phrase.
std::u16string_view DropReasonText(TCadDrop why, Language language);

// The entities of one kind left out for one reason (GroupLosses).
using LossGroup = TCadLossGroup;

// One line a group, UTF-8 with LF, for a terminal:
// "  circular solid (sc): 1, fill code not supported (entity 37)"; entities
// are numbered from 1 in the order the host listed them.
std::string FormatLossLines(std::span<const TCadDropped> dropped, Language language);
