// The batch program's entry point on Windows: wide arguments in, UTF-8 on the
// console, exit code out.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/BatchRun.h"

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view a(argv[i]);
    args.emplace_back(a.begin(), a.end());
  }
  return RunBatchProcess(args);
}
