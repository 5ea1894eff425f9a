// The Escape key where there is no keyboard to ask: without an installed
// source the key is up.
#include "platform/KeyStateDetail.h"

bool keystate_detail::SystemEscapeDown() { return false; }
