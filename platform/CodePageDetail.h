// What each platform supplies to the code page conversions: converting one
// stretch that holds non-ASCII text. The shared part in CodePage.cpp copies
// ASCII itself and cuts stretches where ASCII characters are sure to start,
// so these are called only for the rare, non-ASCII parts.
#pragma once

#include <string>
#include <string_view>

namespace codepage_detail {

// Decodes ANSI bytes, appending UTF-16 to out; invalid bytes become U+FFFD.
void DecodeAnsi(std::string_view bytes, std::u16string& out);
// Encodes UTF-16, appending ANSI bytes to out; false when some character
// had to become the default character.
bool EncodeAnsi(std::u16string_view text, std::string& out);
// Encodes UTF-8 (valid or not), appending ANSI bytes to out; false when some
// character had to become the default character.
bool EncodeUtf8AsAnsi(std::string_view utf8, std::string& out);
// The code page's name for messages.
std::string CodePageName();

}  // namespace codepage_detail
