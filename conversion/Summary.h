// The summary the batch program prints: the entities read and written, the
// block references and the entities the output leaves out, and every SXF
// colour and line type with its count and what it becomes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "conversion/Census.h"
#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"
#include "platform/Language.h"

// The summary lines, UTF-8 with LF, in language. written: the entities the
// output holds (CountOutputEntities), or below 0 when nothing was written.
// lost: the entities the output leaves out besides the block references
// (LostEntities).
std::string FormatSummary(const TCadData& store, const SxfMapping& mapping, const SxfCensus& census,
                          int32_t written, std::span<const TCadDropped> lost = {},
                          Language language = Language::English);
