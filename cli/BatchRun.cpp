// Running one batch conversion; see BatchRun.h.
#include "cli/BatchRun.h"

#include <filesystem>
#include <memory>
#include <new>
#include <span>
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
#include "tool/ToolMessages.h"
#include "tool/ToolText.h"

namespace {

using cadtool::CheckTarget;
using cadtool::Failure;
using cadtool::Fill;
using cadtool::Job;
using cadtool::MessageLanguage;
using cadtool::ReadSelection;
using cadtool::Reason;
using cadtool::ResolveInput;
using cadtool::Say;
using cadtool::Show;
using cadtool::StopRequested;
using cadtool::Tool;

// What a file named as settings holds instead, for the refusal.
std::string DescribeFault(const SettingsFault& fault) {
  switch (fault.kind) {
    case SettingsFault::Kind::Empty: return std::string(Say("it is empty", "空のファイルです"));
    case SettingsFault::Kind::LineCount:
      if (fault.lines > kSettingsLineCount) {
        return std::string(Say("it holds more than 35 lines", "35 行より多くの行があります"));
      }
      return Fill(Say("it holds {} lines", "{} 行しかありません"), {NumText(fault.lines)});
    case SettingsFault::Kind::NotInteger: {
      // Control characters of a binary file would garble the terminal.
      std::u16string text = fault.text;
      for (char16_t& c : text) {
        if (c < u' ' || c == 0x7F) c = u'?';
      }
      return Fill(Say("line {} is not an integer ({})", "{} 行目が整数ではありません（{}）"),
                  {NumText(fault.line), Show(text)});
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

// r318-batch on the frame. Converting is the frame's road, with the reading
// and the pass side by side (ConversionWhileReading) and the census taken as
// the selection is read; --report, --dump and --preview read the whole
// selection and write nothing in its place.
class BatchRoad final : public Tool::Road {
 public:
  explicit BatchRoad(BatchOptions& options) : options_(options) {}

  int Run(Job& job) override {
    const bool writes = options_.previewPath.empty() && !options_.report && !options_.dump;
    if (writes) return job.Transform(*this);
    try {
      return options_.previewPath.empty() ? Look(job) : Preview(job);
    } catch (const std::bad_alloc&) {
      return job.OutOfMemory(written_, options_.previewPath);
    }
  }

  std::string CheckOptions(const cadtool::CommonOptions& common) override {
    return TakeFrameOptions(common, options_);
  }

  bool Prepare(Failure& failure) override { return ReadMapping(options_, mapping_, failure); }

  bool Read(std::u16string_view file, std::u16string_view target, TCadData& store,
            TempFileReport& report) override {
    conversion_ = std::make_unique<ConversionWhileReading>(store, mapping_, target, StopRequested);
    conversion_->VisitAsRead([this, &store](int32_t from, int32_t to) {
      if (from == 0) taker_ = SxfCensusTaker{};  // a reading that started again
      taker_.Add(store, from, to);
    });
    return conversion_->Read(file, report);
  }

  // The pass ran as the selection was read: what it left out.
  Tool::Result Write(TCadData&) override {
    Tool::Result result;
    result.dropped = conversion_->Result().dropped;
    return result;
  }

  bool Save(TCadData&, std::u16string_view) override { return conversion_->Save(); }

  std::string Summary(const TCadData& store, const Tool::Result* result,
                      std::span<const TCadDropped> lost) override {
    std::string s = FormatSummary(store, mapping_, taker_.Result(store.EntN),
                                  result != nullptr ? conversion_->Written() : -1, lost, MessageLanguage());
    if (result != nullptr && !conversion_->Utf8Instead().empty()) {
      // The host then reads the whole file as UTF-8: it must be told why.
      s += Fill(Say("written in UTF-8, not in {}: {} cannot hold a character of {}\n",
                    "{} では書けない文字があるので UTF-8 で書き込みました（{} で書けない文字: {}）\n"),
                {AnsiCodePageName(), AnsiCodePageName(), Show(conversion_->Utf8Instead())});
    }
    return s;
  }

 private:
  // --report and --dump: the store read whole, the summary or the listing.
  int Look(Job& job) {
    Failure failure;
    std::u16string input;
    if (!ResolveInput(options_.input, input, failure) || !Prepare(failure)) return job.Fail(failure);
    TCadData store;
    if (!ReadSelection(input, job.Options(), store, failure)) return job.Fail(failure);
    if (StopRequested()) return job.Interrupted();
    if (options_.dump) {
      if (!DumpStore(store, [&job](std::string_view piece) { return !StopRequested() && job.Write(piece); }))
        return job.OutputFailed(Say("the listing", "一覧"));
    }
    if (!options_.report) return kExitOk;
    const SxfCensus census = TakeCensus(store);
    const std::vector<TCadDropped> lost = LostEntities(store);
    if (ConvertSelection(store, mapping_, nullptr, StopRequested).stopped) return job.Interrupted();
    return job.PrintSummary(
        cadtool::message::SelectionLine(input) +
        FormatSummary(store, mapping_, census, CountOutputEntities(store), lost, MessageLanguage()) +
        std::string(Say("nothing written (--report)\n", "何も書き込んでいません（--report）\n")));
  }

  // --preview: the selection drawn as the conversion would write it, into an
  // SVG file written in one step; the selection itself is only read.
  int Preview(Job& job) {
    Failure failure;
    std::u16string input;
    if (!ResolveInput(options_.input, input, failure) || !Prepare(failure)) return job.Fail(failure);
    const std::u16string& target = options_.previewPath;
    if (!CheckTarget(target, failure)) return job.Fail(failure);
    std::error_code same;
    if (std::filesystem::equivalent(std::filesystem::path(input), std::filesystem::path(target), same)) {
      return job.Fail(Fill(Say("the preview cannot be written over the selection {}",
                               "選択 {} に図を上書きすることはできません"),
                           {Show(input)}));
    }
    TCadData store;
    if (!ReadSelection(input, job.Options(), store, failure)) return job.Fail(failure);
    if (StopRequested()) return job.Interrupted(target);
    std::string svg;
    SvgPreviewOptions picture;
    picture.language = MessageLanguage();
    WriteSvgPreview(store, mapping_, svg, picture);
    if (StopRequested()) return job.Interrupted(target);
    AtomicFileWriter file;
    if (!file.Open(target) || !file.Write(svg) || !file.Commit()) {
      return job.Fail(Fill(Say("cannot write the preview {}: {}", "図 {} を書き込めません: {}"),
                           {Show(target), Reason(file.Error())}));
    }
    written_ = true;
    const auto lost = static_cast<int32_t>(store.UnwritableEntities().size());
    return job.PrintSummaryAfterSave(
        cadtool::message::SelectionLine(input) +
            Fill(Say("preview of {} entities ({} marked: not written back) written to: {}\n",
                     "図形 {} 個（うち書き戻せない印付き {} 個）の図の書き込み先: {}\n"),
                 {NumText(store.EntN), NumText(lost), Utf16ToUtf8(target)}),
        target);
  }

  BatchOptions& options_;
  SxfMapping mapping_;
  std::unique_ptr<ConversionWhileReading> conversion_;  // the road's reading and pass
  SxfCensusTaker taker_;                                // the census, taken as the selection is read
  bool written_ = false;                                // the preview is in place
};

}  // namespace

int RunBatchCommand(const std::vector<std::u16string>& args, OutputStream& out, std::string& err) {
  Tool tool("r318-batch", BatchVersion(), std::string(BatchUsage()));
  tool.converts = true;
  // A selection of block references alone gives an output of no entity,
  // which the dialog writes too: the host erases them unless its batch
  // settings exclude blocks, and the summary says so.
  tool.emptyResultIntended = true;
  BatchOptions options;
  DeclareBatchOptions(tool.options, options);
  BatchRoad road(options);
  return tool.Run(args, out, err, road);
}

int RunBatchCommand(const std::vector<std::u16string>& args, std::string& out, std::string& err) {
  StringOutput stream(out);
  return RunBatchCommand(args, stream, err);
}

int RunBatchProcess(const std::vector<std::u16string>& args) {
  return cadtool::RunToolProcess(args, [](const std::vector<std::u16string>& a, OutputStream& out,
                                          std::string& err) { return RunBatchCommand(a, out, err); });
}
