// The user's language; see Language.h.
#include "platform/Language.h"

#include <cstdlib>
#include <string_view>

#include "platform/LanguageOs.h"

namespace {

// "ja", "ja_JP.UTF-8", "Japanese_Japan.932": Japanese; anything else is not.
bool NamesJapanese(std::string_view name) { return name.starts_with("ja") || name.starts_with("Japanese"); }

}  // namespace

Language UserLanguage() {
  if (const char* chosen = std::getenv("R318_LANG"); chosen != nullptr && *chosen != '\0') {
    return NamesJapanese(chosen) ? Language::Japanese : Language::English;
  }
  return language_os::SystemLanguageIsJapanese() ? Language::Japanese : Language::English;
}
