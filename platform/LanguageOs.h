// What each system's file supplies to Language.cpp.
#pragma once

namespace language_os {

// Whether the system says the user reads Japanese.
bool SystemLanguageIsJapanese();

}  // namespace language_os
