// The user's language from the locale's environment, as setlocale reads it.
#include <cstdlib>
#include <string_view>

#include "platform/LanguageOs.h"

bool language_os::SystemLanguageIsJapanese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ja");
  }
  return false;
}
