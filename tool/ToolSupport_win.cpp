// The tool frame on Windows: arguments from the wide command line, so that a
// path outside the ANSI code page arrives whole even through main(); the
// console shows UTF-8.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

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

void detail::PrepareConsole() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace cadtool
