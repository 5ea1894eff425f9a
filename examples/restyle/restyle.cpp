// restyle: an external transformation that puts every selected entity on one
// layer group and layer and gives it one colour, line type and width. Each of
// the five is optional; what is left out keeps each entity's own value.
//
//   restyle [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N] [-o OUTPUT] [--force] [INPUT]
//
// The whole selection is written again by the bulk re-emission with the
// overrides, curves as curves. INPUT, the refusals, the one-step save and the
// exit codes are those of every tool of the library (cadexchange/ToolSupport.h).
#include <cadexchange/CadExchange.h>
#include <cadexchange/MyFunc.h>
#include <cadexchange/ToolSupport.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

using cadtool::Failure;
using cadtool::OutputStream;

constexpr char kName[] = "restyle";
constexpr char kUsage[] =
    "Usage: restyle [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N] [-o OUTPUT] [--force] [INPUT]\n"
    "Puts every entity of the selection INPUT (a folder holding JWC_TEMP.TXT, or the file;\n"
    "default: the current folder) on one layer group and layer and gives it one colour,\n"
    "line type and width, and writes it in place or to OUTPUT. Left out: kept.\n"
    "  --lgrp N   layer group 0 to 15\n"
    "  --lay N    layer 0 to 15\n"
    "  --col N    colour code: 1 to 9, or an SXF colour 101 to 116 and above (texts too)\n"
    "  --ltp N    line-type code: 1 to 9, 11 to 19, or an SXF line type 31 and above\n"
    "  --wid N    line width 0 to 30000 (written only when the selection has widths)\n"
    "  --force    convert a file whose first line is not hq or hd\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 usage, 130/143 interrupted.\n";

constexpr int32_t kKeep = -1;  // the re-emission's "keep the stored value"

struct Options {
  int32_t lgrp = kKeep, lay = kKeep, col = kKeep, ltp = kKeep, wid = kKeep;
  std::u16string input = u".";
  std::u16string output;
  bool force = false;
  bool help = false;
};

// One numeric option: its name, where it goes and the values it takes.
struct NumberOption {
  std::u16string_view name;
  int32_t Options::*field;
  int32_t low, high;
  bool (*valid)(int32_t);
};

bool AnyValue(int32_t) { return true; }
// 10 is no line type, and as a colour it only says that a solid has an RGB
// value of its own.
bool NotTen(int32_t v) { return v != 10; }

constexpr int32_t kNoLimit = 1 << 30;
constexpr NumberOption kNumbers[] = {
    {u"--lgrp", &Options::lgrp, 0, 15, AnyValue},   {u"--lay", &Options::lay, 0, 15, AnyValue},
    {u"--col", &Options::col, 1, kNoLimit, NotTen}, {u"--ltp", &Options::ltp, 1, kNoLimit, NotTen},
    {u"--wid", &Options::wid, 0, 30000, AnyValue},
};

bool Parse(const std::vector<std::u16string>& args, Options& o, std::string& error) {
  bool inputSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    if (a == u"--help" || a == u"-h") {
      o.help = true;
      continue;
    }
    if (a == u"--force") {
      o.force = true;
      continue;
    }
    bool known = false;
    for (const NumberOption& n : kNumbers) {
      if (a != n.name) continue;
      known = true;
      int32_t v = 0;
      if (i + 1 >= args.size() || !ScanInt(args[i + 1], v) || v < n.low || v > n.high || !n.valid(v)) {
        error = cadtool::ToUtf8(n.name) + " needs a number from " + std::to_string(n.low) +
                (n.high == kNoLimit ? " on" : " to " + std::to_string(n.high)) +
                (n.valid == AnyValue ? "" : ", not 10");
        return false;
      }
      o.*n.field = v;
      ++i;
    }
    if (known) continue;
    if (a == u"-o") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "-o needs a file name";
        return false;
      }
      o.output = args[++i];
      continue;
    }
    if (!a.empty() && a[0] == u'-' && a != u"-") {
      error = "unknown option " + cadtool::ToUtf8(a);
      return false;
    }
    if (inputSeen) {
      error = "only one INPUT is taken";
      return false;
    }
    o.input = a;
    inputSeen = true;
  }
  return true;
}

int Fail(std::string& err, const std::string& message, int code = cadtool::kExitFile) {
  err += std::string(kName) + ": " + message + "\n";
  return code;
}

int Restyle(const Options& o, OutputStream& out, std::string& err) {
  Failure failure;
  std::u16string file;
  if (!cadtool::ResolveInput(o.input, file, failure)) return Fail(err, failure.message);
  const std::u16string target = o.output.empty() ? file : o.output;
  if (!cadtool::CheckTarget(target, failure)) return Fail(err, failure.message);
  bool written = false;
  try {
    TCadData store;
    if (!cadtool::ReadSelection(file, o.force, store, failure)) return Fail(err, failure.message);

    // "hd" tells the host the selection was transformed; then every entity
    // with the overrides, the texts taking the colour as their text colour.
    store.SendMem(u"hd");
    const int32_t textColour = o.col;
    store.S_EntAllp(o.lgrp, o.lay, o.col, o.ltp, o.wid, textColour, kKeep, 0);
    // An interrupt stops the re-emission and empties its output: keep the file.
    if (cadtool::StopRequested()) {
      return Fail(err, cadtool::InterruptedMessage(target), cadtool::InterruptStatus());
    }
    if (!cadtool::SaveSelection(store, target, o.output.empty(), failure)) return Fail(err, failure.message);
    written = true;

    std::string summary = "selection: " + cadtool::ToUtf8(file) + "\n";
    summary += "entities: " + std::to_string(store.EntN - store.EntBlkN) + " restyled\n";
    if (store.EntBlkN > 0) {
      summary += "block references left out: " + std::to_string(store.EntBlkN) +
                 " (the host erases them when it reads the file back)\n";
    }
    if (o.wid != kKeep && !store.WidF)
      summary += "widths: the selection carries none, so none were written\n";
    summary += "written to: " + cadtool::ToUtf8(target) + "\n";
    if (!out.Write(summary)) {
      return Fail(err,
                  "the selection was written to " + cadtool::Show(target) +
                      ", but its summary could not be written to standard output: " + out.FailureReason());
    }
    return cadtool::kExitOk;
  } catch (const std::bad_alloc&) {
    return Fail(err, cadtool::OutOfMemoryMessage(written, target));
  }
}

int Command(const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
  Options o;
  std::string error;
  if (!Parse(args, o, error)) {
    err += std::string(kName) + ": " + error + "\nTry 'restyle --help'.\n";
    return cadtool::kExitUsage;
  }
  if (o.help) {
    if (out.Write(kUsage)) return cadtool::kExitOk;
    return Fail(err, "cannot write to standard output: " + out.FailureReason());
  }
  return Restyle(o, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  return cadtool::RunToolProcess(cadtool::ToolArguments(argc, argv), Command);
}
