// The parts of the tool frame that differ between Windows and elsewhere.
#pragma once

namespace cadtool::detail {

// Lets the console show the UTF-8 messages (Windows); nothing elsewhere.
void PrepareConsole();

}  // namespace cadtool::detail
