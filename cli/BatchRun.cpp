// Running one batch conversion; see BatchRun.h.
#include "cli/BatchRun.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "cli/BatchVersion.h"
#include "cli/Dump.h"
#include "common/MyFunc.h"
#include "conversion/Census.h"
#include "conversion/Conversion.h"
#include "conversion/ConversionWhileReading.h"
#include "conversion/SettingsFile.h"
#include "conversion/Summary.h"
#include "conversion/SvgPreview.h"
#include "exchange/CadExchange.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "tool/ToolText.h"

namespace {

using cadtool::CheckTarget;
using cadtool::Failure;
using cadtool::Fill;
using cadtool::MessageLanguage;
using cadtool::ReadSelection;
using cadtool::Reason;
using cadtool::ResolveInput;
using cadtool::Say;
using cadtool::Show;
using cadtool::StopRequested;

// The frame's part of the batch program's options, for the frame's checks.
cadtool::CommonOptions FrameOptions(const BatchOptions& options) {
  cadtool::CommonOptions common;
  common.input = options.input;
  common.output = options.outputPath;
  common.force = options.force;
  common.dropUnwritable = options.dropUnwritable;
  common.converts = true;
  return common;
}

// What a file named as settings holds instead, for the refusal.
std::string DescribeFault(const SettingsFault& fault) {
  switch (fault.kind) {
    case SettingsFault::Kind::Empty: return std::string(Say("it is empty", "空のファイルです"));
    case SettingsFault::Kind::LineCount:
      if (fault.lines > kSettingsLineCount) {
        return std::string(Say("it holds more than 35 lines", "35 行より多くの行があります"));
      }
      return Fill(Say("it holds {} lines", "{} 行しかありません"), {std::to_string(fault.lines)});
    case SettingsFault::Kind::NotInteger: {
      // Control characters of a binary file would garble the terminal.
      std::u16string text = fault.text;
      for (char16_t& c : text) {
        if (c < u' ' || c == 0x7F) c = u'?';
      }
      return Fill(Say("line {} is not an integer ({})", "{} 行目が整数ではありません（{}）"),
                  {std::to_string(fault.line), Show(text)});
    }
    case SettingsFault::Kind::Binary:
      return std::string(
          Say("it holds a NUL character, which no text holds", "テキストにはない NUL 文字があります"));
    case SettingsFault::Kind::None: break;
  }
  return {};
}

bool ReadMapping(const BatchOptions& options, SxfMapping& mapping, Failure& failure) {
  if (options.reset) {
    mapping = ResetMapping();
    return true;
  }
  mapping = SxfMapping{};  // the first-run positions
  if (options.settingsPath.empty()) return true;
  const std::string_view cannot =
      Say("cannot read the settings file {}: {}", "設定ファイル {} を読めません: {}");
  std::string why;
  if (!cadtool::IsReadableFile(options.settingsPath, why)) {
    failure.message = Fill(cannot, {Show(options.settingsPath), why});
    return false;
  }
  std::error_code error;
  DialogSettings settings;
  SettingsFault fault;
  switch (ReadPresetFile(options.settingsPath, settings, &error, &fault)) {
    case PresetRead::Read: break;
    case PresetRead::Unreadable:
      failure.message = Fill(cannot, {Show(options.settingsPath), Reason(error)});
      return false;
    case PresetRead::NotSettings:
      // As the dialog's import refuses it: the file is no settings text.
      failure.message = Fill(Say("refusing the settings file {}: {}, but settings are 35 lines of integers; "
                                 "nothing was written",
                                 "設定ファイル {} は使えません: {}。設定は整数 35 行のファイルです。"
                                 "何も書き込んでいません"),
                             {Show(options.settingsPath), DescribeFault(fault)});
      return false;
  }
  // As the dialog's lists would show them: a position a list lacks is none.
  mapping = AsListsShowIt(settings.mapping);
  return true;
}

class Runner {
 public:
  Runner(const BatchOptions& options, OutputStream& out, std::string& err)
      : options_(options), out_(out), err_(err) {}

  int Run() {
    try {
      return Work();
    } catch (const std::bad_alloc&) {
      return Fail(cadtool::OutOfMemoryMessage(written_, target_, /*converts=*/true));
    }
  }

 private:
  int Fail(const std::string& message, int code = kExitFile) {
    err_ += "r318-batch: " + message + "\n";
    return code;
  }
  int Fail(const Failure& f) { return Fail(f.message, f.code); }

  int Interrupted() {
    return Fail(cadtool::InterruptedMessage(options_.report || options_.dump ? u"" : target_),
                cadtool::InterruptStatus());
  }

  bool Print(std::string_view text) {
    if (outFailed_) return false;
    if (out_.Write(text)) return true;
    outFailed_ = true;
    return false;
  }

  static std::string Selection(std::u16string_view input) {
    return Fill(Say("selection: {}\n", "選択: {}\n"), {Utf16ToUtf8(input)});
  }

  int OutputFailed(std::string_view what) {
    if (StopRequested()) return Interrupted();  // the interrupt cut the write short
    return Fail(Fill(Say("cannot write {} to standard output: {}", "{}を標準出力に書き込めません: {}"),
                     {what, out_.FailureReason()}));
  }

  int Work() {
    Failure failure;
    std::u16string input;
    SxfMapping mapping;
    if (!ResolveInput(options_.input, input, failure) || !ReadMapping(options_, mapping, failure))
      return Fail(failure);
    if (!options_.previewPath.empty()) return Preview(input, mapping);
    const bool writes = !options_.report && !options_.dump;
    target_ = options_.outputPath.empty() ? input : options_.outputPath;
    if (writes && !CheckTarget(target_, failure)) return Fail(failure);

    if (writes) return Convert(input, mapping);

    TCadData store;
    if (!ReadSelection(input, FrameOptions(options_), store, failure)) return Fail(failure);
    if (StopRequested()) return Interrupted();

    if (options_.dump) {
      if (!DumpStore(store, [this](std::string_view piece) { return !StopRequested() && Print(piece); })) {
        return StopRequested() ? Interrupted() : OutputFailed(Say("the listing", "一覧"));
      }
    }
    if (!options_.report) return kExitOk;
    const SxfCensus census = TakeCensus(store);
    const std::vector<TCadDropped> lost = LostEntities(store);
    if (ConvertSelection(store, mapping, nullptr, StopRequested).stopped) return Interrupted();
    const std::string summary =
        Selection(input) +
        FormatSummary(store, mapping, census, CountOutputEntities(store), lost, MessageLanguage()) +
        std::string(Say("nothing written (--report)\n", "何も書き込んでいません（--report）\n"));
    return Print(summary) ? kExitOk : OutputFailed(Say("the summary", "結果"));
  }

  // Draws the selection as the conversion would write it into an SVG file,
  // in one step; the selection itself is only read.
  int Preview(std::u16string_view input, const SxfMapping& mapping) {
    Failure failure;
    target_ = options_.previewPath;
    if (!CheckTarget(target_, failure)) return Fail(failure);
    std::error_code same;
    if (std::filesystem::equivalent(std::filesystem::path(input), std::filesystem::path(target_), same)) {
      return Fail(Fill(Say("the preview cannot be written over the selection {}",
                           "選択 {} に図を上書きすることはできません"),
                       {Show(input)}));
    }
    TCadData store;
    if (!ReadSelection(input, FrameOptions(options_), store, failure)) return Fail(failure);
    if (StopRequested()) return Interrupted();
    std::string svg;
    SvgPreviewOptions picture;
    picture.language = MessageLanguage();
    WriteSvgPreview(store, mapping, svg, picture);
    if (StopRequested()) return Interrupted();
    AtomicFileWriter file;
    if (!file.Open(target_) || !file.Write(svg) || !file.Commit()) {
      return Fail(Fill(Say("cannot write the preview {}: {}", "図 {} を書き込めません: {}"),
                       {Show(target_), Reason(file.Error())}));
    }
    written_ = true;
    const auto count = [](std::size_t n) {
      char text[kNumberTextMax];
      return std::string(text, FormatInt(static_cast<int32_t>(n), text));
    };
    const std::size_t lost = store.UnwritableEntities().size();
    const std::string note =
        Selection(input) +
        Fill(Say("preview of {} entities ({} marked: not written back) written to: {}\n",
                 "図形 {} 個（うち書き戻せない印付き {} 個）の図の書き込み先: {}\n"),
             {count(static_cast<std::size_t>(store.EntN)), count(lost), Utf16ToUtf8(target_)});
    if (!Print(note)) return Fail(cadtool::SummaryNotWrittenMessage(target_, out_.FailureReason()));
    return kExitOk;
  }

  // Reads the selection and converts it side by side; the output is saved
  // beside the target as it grows and put in place once the selection has
  // passed every check.
  int Convert(std::u16string_view input, const SxfMapping& mapping) {
    Failure failure;
    TCadData store;
    ConversionWhileReading conversion(store, mapping, target_, StopRequested);
    // The census is taken as the selection is read, and the losses are what
    // the pass left out.
    SxfCensusTaker taker;
    conversion.VisitAsRead([&](int32_t from, int32_t to) {
      if (from == 0) taker = SxfCensusTaker{};  // a reading that started again
      taker.Add(store, from, to);
    });
    conversion.StopReadingWhen(StopRequested);
    TempFileReport report;
    const bool read = conversion.Read(input, report);
    if (conversion.Result().stopped || StopRequested()) return Interrupted();
    if (!cadtool::CheckSelection(input, FrameOptions(options_), read, report, failure)) return Fail(failure);
    const SxfCensus census = taker.Result(store.EntN);
    const std::vector<TCadDropped> lost = LostEntities(conversion.Result().dropped);

    // Writing a selection without entities would only move the host's
    // current layer: there is nothing to convert, and the file stays.
    if (store.EntN == 0) {
      const std::string note =
          Selection(input) + FormatSummary(store, mapping, census, -1, {}, MessageLanguage()) +
          std::string(Say("nothing to convert: the selection holds no entity; nothing written\n",
                          "変換するものはありません: 選択に図形がありません。何も書き込んでいません\n"));
      return Print(note) ? kExitOk : OutputFailed(Say("the summary", "結果"));
    }
    if (!cadtool::CheckLosses(lost, input, FrameOptions(options_), failure)) return Fail(failure);

    // Once the file is in place a late interrupt no longer undoes anything:
    // the run reports what it wrote. Just before the rename the selection
    // is taken again: one that another program changed is not replaced.
    const SaveOnlyIfUnchanged unchanged(input, report.file.identity);
    if (!conversion.Save()) {
      if (conversion.Result().stopped || StopRequested()) return Interrupted();
      if (LastSaveError() == FileChangedError()) {
        FileIdentity now;
        std::error_code error;
        IdentifyFile(input, now, error);
        return Fail(cadtool::ChangedMessage(input, CompareFiles(report.file.identity, now)));
      }
      return Fail(cadtool::SaveFailureMessage(target_, options_.outputPath.empty()));
    }
    const int32_t written = conversion.Written();
    written_ = true;
    std::string summary =
        Selection(input) + FormatSummary(store, mapping, census, written, lost, MessageLanguage());
    if (!conversion.Utf8Instead().empty()) {
      // The host then reads the whole file as UTF-8: it must be told why.
      summary += Fill(Say("written in UTF-8, not in {}: {} cannot hold a character of {}\n",
                          "{} では書けない文字があるので UTF-8 で書き込みました（{} で書けない文字: {}）\n"),
                      {AnsiCodePageName(), AnsiCodePageName(), Show(conversion.Utf8Instead())});
    }
    summary += Fill(Say("written to: {}\n", "書き込み先: {}\n"), {Utf16ToUtf8(target_)});
    if (!Print(summary)) {
      return Fail(cadtool::SummaryNotWrittenMessage(target_, out_.FailureReason()));
    }
    return kExitOk;
  }

  const BatchOptions& options_;
  OutputStream& out_;
  std::string& err_;
  std::u16string target_;
  bool written_ = false;    // the converted file is in place
  bool outFailed_ = false;  // a write to standard output failed
};

}  // namespace

int RunBatch(const BatchOptions& options, OutputStream& out, std::string& err) {
  return Runner(options, out, err).Run();
}

int RunBatch(const BatchOptions& options, std::string& out, std::string& err) {
  StringOutput stream(out);
  return RunBatch(options, stream, err);
}

int RunBatchCommand(const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    err += cadtool::UsageError("r318-batch", error);
    return kExitUsage;
  }
  const auto print = [&](std::string_view text) {
    if (out.Write(text)) return kExitOk;
    err += Fill(Say("r318-batch: cannot write to standard output: {}\n",
                    "r318-batch: 標準出力に書き込めません: {}\n"),
                {out.FailureReason()});
    return kExitFile;
  };
  if (options.help) return print(BatchUsage());
  if (options.version) return print(BatchVersionText());
  return RunBatch(options, out, err);
}

int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err) {
  StringOutput stream(out);
  return RunBatchCommand(args, stream, err);
}

int RunBatchProcess(const std::vector<std::u16string>& args) {
  return cadtool::RunToolProcess(args, [](const std::vector<std::u16string>& a, OutputStream& out,
                                          std::string& err) { return RunBatchCommand(a, out, err); });
}
