// The Escape key on Windows: the asynchronous key state (down at this moment,
// earlier presses do not count).
#include <windows.h>

#include "platform/KeyStateOs.h"

bool key_state_os::SystemEscapeDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }
