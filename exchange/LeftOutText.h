// What a writing leaves out, as a summary tells it: the block references,
// which no tool writes back, and the entities the emitters refuse. The host
// erases both from the drawing when it reads the file back, the block
// references unless its batch settings exclude blocks from erasing. Every
// summary (r318-batch's, the tool frame's) says it in these words.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "exchange/CadExchange.h"
#include "platform/Language.h"

// "block references: 2 (...)" when blocks > 0, then "cannot be written back:
// 1 (...)" and the lost entities by kind and reason (DescribeLosses) when
// lost is not empty; lines ended by LF, UTF-8.
std::string DescribeLeftOut(int32_t blocks, std::span<const TCadDropped> lost, Language language);
