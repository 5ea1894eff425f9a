// The user's language from the user's interface language.
#include <windows.h>

#include "platform/LanguageOs.h"

bool language_os::SystemLanguageIsJapanese() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}
