// The tool frame outside Windows: arguments are UTF-8, the terminal takes UTF-8.
#include <cerrno>

#include "tool/ToolSupport.h"
#include "tool/ToolSupportDetail.h"

namespace cadtool {

std::vector<std::u16string> ToolArguments(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
  return args;
}

int detail::WriteStandard(std::FILE* stream, std::string_view text) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    return errno ? errno : EIO;
  if (std::fflush(stream) != 0) return errno ? errno : EIO;
  return 0;
}

}  // namespace cadtool
