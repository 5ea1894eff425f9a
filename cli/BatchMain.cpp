// The batch program's entry point: arguments in, messages out, exit code.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "platform/CodePage.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void Print(std::FILE* stream, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int Run(const std::vector<std::u16string>& args) {
  std::string out, err;
  const int code = RunBatchCommand(args, out, err);
  Print(stdout, out);
  Print(stderr, err);
  return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view a(argv[i]);
    args.emplace_back(a.begin(), a.end());
  }
  return Run(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToUtf16(argv[i]));
  return Run(args);
}
#endif
