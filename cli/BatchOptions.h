// Command line of the batch program:
//   r318-batch [--settings FILE] [--reset] [-o OUTPUT] [--report] [--dump] [--force]
//              [--drop-unwritable] [INPUT]
//   r318-batch --preview FILE.svg [--settings FILE] [--reset] [--force] [INPUT]
//   r318-batch --version
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct BatchOptions {
  std::u16string input = u".";  // a folder holding "JWC_TEMP.TXT", or the file itself
  std::u16string settingsPath;  // empty: the first-run positions
  bool reset = false;           // the reset button's positions
  std::u16string outputPath;    // empty: write in place
  bool report = false;          // print the summary, write nothing
  bool dump = false;            // print the store, write nothing
  bool force = false;           // convert a file whose first line is not "hq" or "hd"
  bool dropUnwritable = false;  // write a selection without the entities that cannot be written back
  std::u16string previewPath;  // --preview: write the converted selection's picture (SVG) there, nothing else
  bool help = false;
  bool version = false;
};

namespace cadtool {
class CommandLine;
struct CommonOptions;
}  // namespace cadtool

// Declares the batch program's own options on line, into options.
void DeclareBatchOptions(cadtool::CommandLine& line, BatchOptions& options);
// Takes the frame's part of a parsed command line into options, and tells
// what does not go together: a message for the user, empty when all does.
std::string TakeFrameOptions(const cadtool::CommonOptions& common, BatchOptions& options);

// Parses the arguments after the program name; false with a message for the
// user when they are not understood.
bool ParseBatchOptions(const std::vector<std::u16string>& args, BatchOptions& options, std::string& error);

// The text of --help, in the user's language.
std::string_view BatchUsage();
