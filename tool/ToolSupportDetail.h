// The parts of the tool frame that differ between Windows and elsewhere.
#pragma once

#include <cstdio>
#include <string_view>

namespace cadtool::detail {

// Writes UTF-8 text (lines ended by LF) to standard output or error and
// flushes it: to a Windows console as wide characters, so that it shows
// whatever its code page; anywhere else as the bytes, each LF the system's
// line end. 0, or the errno value of the failure.
int WriteStandard(std::FILE* stream, std::string_view text);

}  // namespace cadtool::detail
