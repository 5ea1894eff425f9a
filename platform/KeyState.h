// The Escape key, read from the keyboard's state at this moment (not from the
// message queue). On Windows the real key is read unless a test has installed
// an override; elsewhere there is no keyboard and the override (default: not
// pressed) is the only source. The headless dialog and the tests drive it.
#pragma once

#include <functional>

bool IsEscapeDown();

// Installs a source that answers instead of the keyboard; an empty function
// restores the default. Returns the previous source.
std::function<bool()> SetEscapeSource(std::function<bool()> source);
