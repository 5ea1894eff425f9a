// Parsing the batch program's command line. Options may stand in any order
// before or after INPUT; "--" ends the options; "--opt=VALUE" equals
// "--opt VALUE".
#include "cli/BatchOptions.h"

#include <string_view>

#include "platform/CodePage.h"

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

namespace {

std::string Narrow(std::u16string_view s) { return Utf16ToUtf8(s); }

}  // namespace

bool ParseBatchOptions(const std::vector<std::u16string>& args, BatchOptions& options, std::string& error) {
  options = BatchOptions{};
  bool inputSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::u16string_view arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == u'-';
    if (!isOption) {
      if (inputSeen) {
        error = "more than one INPUT given: '" + Narrow(arg) + "'";
        return false;
      }
      options.input = std::u16string(arg);
      inputSeen = true;
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    std::u16string_view name = arg;
    std::u16string_view inlineValue;
    bool hasInline = false;
    if (arg.starts_with(u"--")) {
      const std::size_t eq = arg.find(u'=');
      if (eq != std::u16string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
        hasInline = true;
      }
    }
    auto takeValue = [&](std::u16string& target) {
      if (hasInline) {
        target = std::u16string(inlineValue);
      } else if (i + 1 < args.size()) {
        target = args[++i];
      } else {
        error = "option " + Narrow(name) + " needs a value";
        return false;
      }
      if (target.empty()) {
        error = "option " + Narrow(name) + " needs a non-empty value";
        return false;
      }
      return true;
    };
    auto noValue = [&](bool& flag) {
      if (hasInline) {
        error = "option " + Narrow(name) + " takes no value";
        return false;
      }
      flag = true;
      return true;
    };
    bool ok;
    if (name == u"--settings") {
      ok = takeValue(options.settingsPath);
    } else if (name == u"-o" || name == u"--output") {
      ok = takeValue(options.outputPath);
    } else if (name == u"--reset") {
      ok = noValue(options.reset);
    } else if (name == u"--report") {
      ok = noValue(options.report);
    } else if (name == u"--dump") {
      ok = noValue(options.dump);
    } else if (name == u"--force") {
      ok = noValue(options.force);
    } else if (name == u"--drop-unwritable") {
      ok = noValue(options.dropUnwritable);
    } else if (name == u"-h" || name == u"--help") {
      ok = noValue(options.help);
    } else if (name == u"--version") {
      ok = noValue(options.version);
    } else {
      error = "unknown option '" + Narrow(arg) + "'";
      return false;
    }
    if (!ok) return false;
  }
  if (options.reset && !options.settingsPath.empty()) {
    error = "--reset and --settings cannot be used together";
    return false;
  }
  return true;
}
