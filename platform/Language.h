// The language the user reads: what messages of the command-line tools are
// written in. R318_LANG ("en" or "ja") decides when it is set; otherwise the
// user's interface language on Windows, the locale elsewhere (LC_ALL, then
// LC_MESSAGES, then LANG). Japanese when that names Japanese, English for
// anything else.
#pragma once

enum class Language { English, Japanese };

Language UserLanguage();
