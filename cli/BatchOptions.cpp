// The batch program's command line: its own options in the grammar of every
// tool (tool/ToolOptions.h), which also gives INPUT, -o, --force,
// --drop-unwritable, --help and --version.
#include "cli/BatchOptions.h"

#include "tool/ToolOptions.h"

const char* const kBatchUsage =
    "usage: r318-batch [--settings FILE] [--reset] [-o OUTPUT] [--report] [--dump] [--force]\n"
    "                  [--drop-unwritable] [INPUT]\n"
    "\n"
    "Converts a host selection as the dialog's OK does: every SXF line colour and\n"
    "SXF line type becomes the normal one chosen for it.\n"
    "\n"
    "  INPUT            a folder holding JWC_TEMP.TXT, or the selection file itself\n"
    "                   (default: the current folder)\n"
    "  --settings FILE  take the list positions from a settings file of the dialog\n"
    "                   (r318.dat); default: the first-run positions (host's current\n"
    "                   colour and line type for every SXF value)\n"
    "  --reset          take the positions of the dialog's reset button\n"
    "  -o, --output OUTPUT\n"
    "                   write the converted selection there instead of in place\n"
    "  --report         print the summary only; write nothing\n"
    "  --dump           print the store (settings, current values, every entity);\n"
    "                   write nothing\n"
    "  --force          convert a file whose first line is not \"hq\" or \"hd\"\n"
    "                   (one the host CAD did not write)\n"
    "  --drop-unwritable\n"
    "                   write a selection although some of its entities cannot be\n"
    "                   written back (the host CAD then erases them from the\n"
    "                   drawing); without it such a selection is refused\n"
    "  -h, --help       print this text\n"
    "  --version        print the version and the licence\n"
    "\n"
    "Only a regular file is read or replaced; the file in place is replaced in one\n"
    "step by a complete output, or left as it was. A selection that holds no\n"
    "entity is left as it is (nothing to convert).\n"
    "\n"
    "Exit codes: 0 done (or nothing to convert), 1 a file could not be read or\n"
    "written, memory ran out, or the selection holds entities that cannot be\n"
    "written back (refused), 2 a usage error, 130 / 143 stopped by SIGINT /\n"
    "SIGTERM (nothing written).\n";

bool ParseBatchOptions(const std::vector<std::u16string>& args, BatchOptions& options, std::string& error) {
  options = BatchOptions{};
  cadtool::CommandLine line;
  line.Text("--settings", options.settingsPath)
      .Flag("--reset", options.reset)
      .Flag("--report", options.report)
      .Flag("--dump", options.dump);
  cadtool::CommonOptions common;
  if (!line.Parse(args, common, error)) return false;
  options.input = common.input;
  options.outputPath = common.output;
  options.force = common.force;
  options.dropUnwritable = common.dropUnwritable;
  options.help = common.help;
  options.version = common.version;
  if (options.reset && !options.settingsPath.empty()) {
    error = "--reset and --settings cannot be used together";
    return false;
  }
  return true;
}
