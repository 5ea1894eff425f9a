// Running one batch conversion; see BatchRun.h.
#include "cli/BatchRun.h"

#include <future>
#include <system_error>

#include "conversion/Conversion.h"
#include "conversion/SettingsFile.h"
#include "conversion/Census.h"
#include "cli/BatchVersion.h"
#include "cli/Dump.h"
#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"
#include "platform/FileMove.h"
#include "platform/FileSys.h"

namespace {

std::string Show(std::u16string_view path) {
  std::string s = "'";
  Utf16ToUtf8(path, s);
  s += '\'';
  return s;
}

bool EndsWithSeparator(std::u16string_view p) {
  return !p.empty() && (p.back() == u'/' || p.back() == u'\\');
}

// The selection file an INPUT names: the file itself, or JWC_TEMP.TXT in the
// folder. Empty when neither exists.
std::u16string ResolveInput(std::u16string_view input) {
  if (PathIsFile(input)) return std::u16string(input);
  std::u16string inFolder(input);
  if (!EndsWithSeparator(inFolder)) inFolder += u'/';
  inFolder += kSelectionFileName;
  if (PathIsFile(inFolder)) return inFolder;
  return {};
}

// The file the output is saved to before it takes the target's place.
std::u16string SiblingOf(const std::u16string& target) { return target + u".r318-new"; }

// Puts the saved sibling in target's place. A failed save has removed the
// sibling already.
bool PlaceOutput(bool saved, const std::u16string& target) {
  if (!saved) return false;
  if (ReplaceFileWith(SiblingOf(target), target)) return true;
  FileDel(SiblingOf(target));
  return false;
}

// Counts the written entities on a second thread while the save finishes.
int32_t CountWhileSaving(const TCadData& store, BackgroundSave& save, bool& saved) {
  std::future<int32_t> counting;
  try {
    counting = std::async(std::launch::async, [&store] { return CountOutputEntities(store); });
  } catch (const std::system_error&) {
    saved = save.Finish();
    return CountOutputEntities(store);
  }
  saved = save.Finish();
  return counting.get();
}

}  // namespace

int RunBatch(const BatchOptions& options, std::string& out, std::string& err) {
  const std::u16string input = ResolveInput(options.input);
  if (input.empty()) {
    err += "r318-batch: no selection at " + Show(options.input) +
           " (expected a file, or a folder holding JWC_TEMP.TXT)\n";
    return kExitFile;
  }

  SxfMapping mapping;  // the first-run positions
  if (options.reset) {
    mapping = ResetMapping();
  } else if (!options.settingsPath.empty()) {
    DialogSettings settings;
    if (!ReadSettingsFile(options.settingsPath, settings)) {
      err += "r318-batch: cannot read the settings file " + Show(options.settingsPath) + "\n";
      return kExitFile;
    }
    mapping = settings.mapping;
  }

  TCadData store;
  if (!store.OpenTempFile(input)) {
    err += "r318-batch: cannot read " + Show(input) + "\n";
    return kExitFile;
  }
  store.S_Init();

  if (options.dump) out += DumpStore(store);
  const SxfCensus census = TakeCensus(store);
  if (options.dump || options.report) {
    ConvertSelection(store, mapping, nullptr);
    if (options.report) {
      out += "selection: " + Utf16ToUtf8(input) + "\n";
      out += FormatSummary(store, mapping, census, CountOutputEntities(store));
      out += "nothing written (--report)\n";
    }
    return kExitOk;
  }

  // The output is saved beside the target while the pass runs.
  const std::u16string target = options.outputPath.empty() ? input : options.outputPath;
  BackgroundSave save(store, SiblingOf(target));
  ConvertSelection(store, mapping, nullptr);
  bool saved = false;
  const int32_t written = CountWhileSaving(store, save, saved);
  if (!PlaceOutput(saved, target)) {
    err += "r318-batch: cannot write " + Show(target) + "; nothing was written\n";
    return kExitFile;
  }
  out += "selection: " + Utf16ToUtf8(input) + "\n";
  out += FormatSummary(store, mapping, census, written);
  out += "written to: " + Utf16ToUtf8(target) + "\n";
  return kExitOk;
}

int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    err += "r318-batch: " + error + "\n";
    err += "Try 'r318-batch --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    out += kBatchUsage;
    return kExitOk;
  }
  if (options.version) {
    out += BatchVersionText();
    return kExitOk;
  }
  return RunBatch(options, out, err);
}
