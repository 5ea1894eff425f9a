// GetLastError and the system's message for it (see SystemError.h).
#include <windows.h>

#include <cerrno>

#include "platform/CodePage.h"
#include "platform/SystemError.h"

namespace {

// The system's own message for a Windows error code.
std::u16string MessageOf(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string s;
  if (n > 0 && text) s.assign(text, text + n);
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == u'\r' || s.back() == u'\n' || s.back() == u' ')) s.pop_back();
  if (s.empty()) {
    const std::wstring number = std::to_wstring(code);
    s = u"error " + std::u16string(number.begin(), number.end());
  }
  return s;
}

// The Windows code of the portable reasons the file layer gives itself, so
// that they too read in the system's language.
DWORD WindowsCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return ERROR_DISK_FULL;
    case EINVAL: return ERROR_INVALID_NAME;
    case EEXIST: return ERROR_FILE_EXISTS;
    default: return 0;
  }
}

}  // namespace

void ClearSystemError() { SetLastError(0); }

std::u16string LastSystemErrorText() {
  const DWORD code = GetLastError();
  return code == 0 ? u"" : MessageOf(code);
}

std::u16string SystemErrorText(std::error_code error) {
  if (!error) return u"";
  if (error.category() == std::system_category()) return MessageOf(static_cast<DWORD>(error.value()));
  if (error.category() == std::generic_category()) {
    if (const DWORD code = WindowsCode(error.value())) return MessageOf(code);
  }
  return Utf8ToUtf16(error.message());
}
