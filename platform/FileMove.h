// Putting a finished file in place of another in one step.
#pragma once

#include <string_view>

// Renames from over to (replacing it) within one file system; false, with
// both files as they were, when that did not go through.
bool ReplaceFileWith(std::u16string_view from, std::u16string_view to);
