// The Escape key's OS part: what KeyState_posix.cpp and KeyState_win.cpp
// each supply to the shared KeyState.cpp, the key's state when no source is
// installed.
#pragma once

namespace key_state_os {

// True while the Escape key is held down on the system's keyboard.
bool SystemEscapeDown();

}  // namespace key_state_os
