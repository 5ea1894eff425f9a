// The operating system's own words for why the last call failed: errno's
// text on POSIX systems, GetLastError's message on Windows. For a message
// box that tells the user what went wrong with a file they chose.
#pragma once

#include <string>
#include <system_error>

// Forgets the last failure, so that a later reason belongs to what follows.
void ClearSystemError();
// The reason of the last failure since ClearSystemError, in the system's
// language; "" when the system recorded none.
std::u16string LastSystemErrorText();
// The system's words for a failure the file layer reported (its error
// codes, whether of the system's own or of the portable category); "" for
// no error.
std::u16string SystemErrorText(std::error_code error);
