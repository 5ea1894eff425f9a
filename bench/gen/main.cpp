// gen_selection OUTPUT [ENTITIES=1000000] [SEED=1]: writes a realistic host
// selection (code page 932, CR LF) with that many entities. --help (or -h)
// prints the usage; any other argument that starts with '-' is refused
// rather than taken for a file name. Exit code 2 for bad arguments, 1 when
// the file could not be written.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "SelectionGen.h"

namespace {

template <class T>
bool ParseArg(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

constexpr char kUsage[] = "usage: gen_selection OUTPUT [ENTITIES=1000000] [SEED=1]\n";

}  // namespace

int main(int argc, char** argv) {
  SelectionOptions options;
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc < 2 || argc > 4 || argv[1][0] == '-' ||
      (argc > 2 && (!ParseArg(argv[2], options.entities) || options.entities < 0)) ||
      (argc > 3 && !ParseArg(argv[3], options.seed))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SelectionCounts counts;
  if (!WriteSelection(argv[1], options, &counts)) {
    std::fputs(("gen_selection: cannot write " + std::string(argv[1]) + "\n").c_str(), stderr);
    return 1;
  }
  const std::string report = std::string(argv[1]) + ": " + std::to_string(counts.entities) + " entities (" +
                             std::to_string(counts.lines) + " lines, " + std::to_string(counts.curves) +
                             " curves, " + std::to_string(counts.texts) + " texts, " +
                             std::to_string(counts.dimensions) + " dimensions, " +
                             std::to_string(counts.solids) + " solids)\n";
  std::fputs(report.c_str(), stdout);
  return 0;
}
