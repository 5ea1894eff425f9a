// The Escape key where there is no keyboard to ask: without an installed
// source the key is up.
#include "platform/KeyStateOs.h"

bool key_state_os::SystemEscapeDown() { return false; }
