// errno and its text (see SystemError.h).
#include <cerrno>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/SystemError.h"

// No library function sets errno back to zero, so an older failure would otherwise linger.
void ClearSystemError() { errno = 0; }

std::u16string LastSystemErrorText() {
  const int code = errno;
  if (code == 0) return u"";
  return Utf8ToUtf16(std::strerror(code));
}

std::u16string SystemErrorText(std::error_code error) {
  if (!error) return u"";
  // On POSIX both categories carry errno values, so ENOENT reads the same from either.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    return Utf8ToUtf16(std::strerror(error.value()));
  }
  return Utf8ToUtf16(error.message());
}
