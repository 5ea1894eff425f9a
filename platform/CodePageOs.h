// The code page conversions' OS part: what CodePage_posix.cpp and
// CodePage_win.cpp each supply to the shared CodePage.cpp, converting one
// stretch that holds non-ASCII text. The shared part copies ASCII itself and
// cuts stretches where ASCII characters are sure to start, so these are
// called only for the rare, non-ASCII parts.
#pragma once

#include <string>
#include <string_view>

namespace code_page_os {

// Decodes ANSI bytes, appending UTF-16 to out; each byte of an invalid or
// cut sequence becomes its stand-in (kRawByteBase + the byte).
void DecodeAnsi(std::string_view bytes, std::u16string& out);
// Encodes UTF-16 without stand-ins, appending ANSI bytes to out; false when
// some character had to become the default character.
bool EncodeAnsi(std::u16string_view text, std::string& out);
// Encodes UTF-8 (valid or not) without stand-ins, appending ANSI bytes to
// out; false when some character had to become the default character.
bool EncodeUtf8AsAnsi(std::string_view utf8, std::string& out);
// The code page's name for messages.
std::string CodePageName();

}  // namespace code_page_os
