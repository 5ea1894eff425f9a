// The tool frame on Windows: arguments from the wide command line, so that a
// path outside the ANSI code page arrives whole even through main(); text
// for a console goes to it as wide characters (whatever its code page, and
// without changing it), text for a pipe or a file as UTF-8 with CR LF.
#include <windows.h>
// after windows.h, which it needs
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <string>

#include "tool/ToolSupport.h"
#include "tool/ToolSupportDetail.h"

namespace cadtool {

std::vector<std::u16string> ToolArguments(int argc, char** argv) {
  std::vector<std::u16string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Without the wide form the ANSI arguments are all there is.
    for (int i = 1; i < argc; ++i) {
      const int n = MultiByteToWideChar(CP_ACP, 0, argv[i], -1, nullptr, 0);
      std::wstring w(n > 0 ? n - 1 : 0, L'\0');
      if (n > 1) MultiByteToWideChar(CP_ACP, 0, argv[i], -1, w.data(), n);
      args.emplace_back(w.begin(), w.end());
    }
    return args;
  }
  for (int i = 1; i < count; ++i) {
    const std::wstring_view a(wide[i]);
    args.emplace_back(a.begin(), a.end());
  }
  LocalFree(wide);
  return args;
}

int detail::WriteStandard(std::FILE* stream, std::string_view text) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::u16string wide = FromUtf8(text);
    const wchar_t* p = reinterpret_cast<const wchar_t*>(wide.data());
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD done = 0;
      if (!WriteConsoleW(handle, p, left, &done, nullptr) || done == 0) return EIO;
      p += done;
      left -= done;
    }
    return 0;
  }
  // The stream is in text mode: each LF goes out as CR LF.
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    return errno ? errno : EIO;
  if (std::fflush(stream) != 0) return errno ? errno : EIO;
  return 0;
}

}  // namespace cadtool
