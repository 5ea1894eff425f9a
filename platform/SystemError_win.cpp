// GetLastError and the system's message for it (see SystemError.h).
#include <windows.h>

#include "platform/SystemError.h"

void ClearSystemError() { SetLastError(0); }

std::u16string LastSystemErrorText() {
  const DWORD code = GetLastError();
  if (code == 0) return u"";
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
