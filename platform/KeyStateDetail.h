// What each platform supplies to the Escape key: the key's state when no
// source is installed.
#pragma once

namespace keystate_detail {

// True while the Escape key is held down on the system's keyboard.
bool SystemEscapeDown();

}  // namespace keystate_detail
