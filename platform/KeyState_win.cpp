// The Escape key on Windows: the asynchronous key state (down at this moment,
// earlier presses do not count).
#include <windows.h>

#include "platform/KeyStateDetail.h"

bool keystate_detail::SystemEscapeDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }
