// The batch program's entry point: arguments (UTF-8) in, exit code out.
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "platform/CodePage.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToUtf16(argv[i]));
  return RunBatchProcess(args);
}
