// The shared frame of command-line tools; see ToolSupport.h.
#include "tool/ToolSupport.h"

#include <cerrno>
#include <cstdio>

#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/ReadAlong.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "platform/Interrupt.h"
#include "platform/SystemError.h"
#include "tool/ToolSupportDetail.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace {

bool EndsWithSeparator(std::u16string_view p) {
  return !p.empty() && (p.back() == u'/' || p.back() == u'\\');
}

// "it is a folder, not a regular file", in the user's language.
std::string NotARegularFile(PathKind kind) {
  if (MessageLanguage() == Language::English) {
    return std::string("it is ") + DescribePathKind(kind) + ", not a regular file";
  }
  std::string_view what = "種類の分からないもの";
  switch (kind) {
    case PathKind::Folder: what = "フォルダ"; break;
    case PathKind::Fifo: what = "FIFO"; break;
    case PathKind::Device: what = "デバイス"; break;
    case PathKind::Socket: what = "ソケット"; break;
    default: break;
  }
  return Fill("普通のファイルではありません（{}）", {what});
}

std::string CannotRead(std::u16string_view path, std::string_view why) {
  return Fill(Say("cannot read {}: {}", "{} を読めません: {}"), {Show(path), why});
}

// Tells why path cannot be read as a regular file; empty when it can.
std::string RefusalToRead(std::u16string_view path, PathKind kind, std::error_code error) {
  switch (kind) {
    case PathKind::File: return {};
    case PathKind::Missing:
    case PathKind::Unknown: return CannotRead(path, Reason(error));
    default: return CannotRead(path, NotARegularFile(kind));
  }
}

// The end of ResolveInput for a file that may be read.
bool Resolved(std::u16string_view file, const Failure& failure) {
  if (!failure.message.empty()) return false;
  ProtectNamedFile(file);
  RemoveSaveLeftovers(file);
  return true;
}

}  // namespace

std::string Show(std::u16string_view path) {
  std::string s = "'";
  Utf16ToUtf8(path, s);
  s += '\'';
  return s;
}

// The system's own words (UTF-16 on Windows, whatever its code page), so
// that a message holds one encoding.
std::string Reason(std::error_code error) {
  if (!error) return std::string(Say("unknown reason", "原因不明"));
  std::string reason = Utf16ToUtf8(SystemErrorText(error));
  return reason.empty() ? error.message() : reason;
}

bool ResolveInput(std::u16string_view input, std::u16string& file, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(input, error);
  if (kind == PathKind::Folder) {
    std::u16string inFolder(input);
    if (!EndsWithSeparator(inFolder)) inFolder += u'/';
    inFolder += kSelectionFileName;
    const PathKind inner = KindOfPath(inFolder, error);
    if (inner == PathKind::Missing) {
      failure.message = Fill(Say("no selection in the folder {} (expected {} there)",
                                 "フォルダ {} に選択ファイルがありません（{} がありません）"),
                             {Show(input), Utf16ToUtf8(kSelectionFileName)});
      return false;
    }
    failure.message = RefusalToRead(inFolder, inner, error);
    file = std::move(inFolder);
    return Resolved(file, failure);
  }
  if (kind == PathKind::Missing) {
    failure.message =
        Fill(Say("no selection at {} (expected a file, or a folder holding {}): {}",
                 "{} に選択ファイルがありません（選択ファイルか、{} のあるフォルダを指定してください）: {}"),
             {Show(input), Utf16ToUtf8(kSelectionFileName), Reason(error)});
    return false;
  }
  failure.message = RefusalToRead(input, kind, error);
  file = std::u16string(input);
  return Resolved(file, failure);
}

bool IsReadableFile(std::u16string_view path, std::string& why) {
  std::error_code error;
  const PathKind kind = KindOfPath(path, error);
  if (kind == PathKind::File) return true;
  why = kind == PathKind::Missing || kind == PathKind::Unknown ? Reason(error) : NotARegularFile(kind);
  return false;
}

bool CheckTarget(std::u16string_view target, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(target, error);
  if (kind == PathKind::File) {
    ProtectNamedFile(target);
    if (!IsReadOnlyFile(target)) return true;
    // Marked read-only by its owner: not to be replaced, although the
    // folder would allow it.
    failure.message = Fill(Say("cannot write {}: the file is read-only; nothing was written",
                               "{} に書き込めません: 読み取り専用のファイルです。何も書き込んでいません"),
                           {Show(target)});
    return false;
  }
  if (kind == PathKind::Missing) {
    // A link to nothing yet: the file is written where it leads, as long as
    // that folder exists.
    const std::u16string leadsTo = ResolveLinks(target);
    if (leadsTo == target) return true;
    const std::u16string folder = DirectoryOf(leadsTo);
    if (folder.empty() || KindOfPath(folder, error) == PathKind::Folder) return true;
    failure.message =
        Fill(Say("cannot write {}: it is a symbolic link to {}, whose folder does not exist",
                 "{} に書き込めません: {} へのシンボリックリンクですが、そのフォルダがありません"),
             {Show(target), Show(leadsTo)});
    return false;
  }
  failure.message = Fill(Say("cannot write {}: {}", "{} に書き込めません: {}"),
                         {Show(target), kind == PathKind::Unknown ? Reason(error) : NotARegularFile(kind)});
  return false;
}

bool IsSelectionStart(std::u16string_view firstLine) {
  while (!firstLine.empty() && (firstLine.back() == u' ' || firstLine.back() == u'\t'))
    firstLine.remove_suffix(1);
  return firstLine == u"hq" || firstLine == u"hd";
}

namespace {

// converts: the tool converts the selection (r318-batch), and says so.
bool Refusal(std::u16string_view file, bool force, bool mentionForce, bool converts, bool read,
             const TempFileReport& report, Failure& failure) {
  if (!read) {
    failure.message =
        report.outOfMemory
            ? Fill(Say("out of memory while reading {}", "{} を読む途中でメモリが足りなくなりました"),
                   {Show(file)})
            : CannotRead(file, Reason(report.error));
    return false;
  }
  if (report.changed != kFileUnchanged) {
    failure.message = ChangedMessage(file, report.changed);
    return false;
  }
  if (report.cutAtNul) {
    failure.message =
        Fill(Say("refusing {}: it holds a NUL character, which would cut the selection short there",
                 converts ? "{} は変換しません: NUL 文字があり、選択がそこで切れてしまいます"
                          : "{} は処理しません: NUL 文字があり、選択がそこで切れてしまいます"),
             {Show(file)});
    return false;
  }
  if (!force && report.anyLine && !IsSelectionStart(report.firstLine)) {
    failure.message = Fill(
        Say("refusing {}: not a selection file written by the host CAD (first line is {}){}",
            converts ? "{} は変換しません: ホスト CAD の書いた選択ファイルではありません（1 行目が {}）{}"
                     : "{} は処理しません: ホスト CAD の書いた選択ファイルではありません（1 行目が {}）{}"),
        {Show(file), Show(report.firstLine),
         !mentionForce ? ""
         : converts    ? Say("; --force converts it anyway", "。--force を指定すると変換します")
                       : Say("; --force takes it anyway", "。--force を指定すると処理します")});
    return false;
  }
  return true;
}

bool Read(std::u16string_view file, bool force, bool mentionForce, bool converts, TCadData& store,
          Failure& failure) {
  TempFileReport report;
  // An interrupt is seen while the selection is read, wherever the reader is.
  bool stopped = false;
  const bool read = ReadStoppable(store, file, report, StopRequested, stopped);
  store.S_Init();
  if (stopped) {
    failure.message = InterruptedMessage(u"");
    failure.code = InterruptStatus();
    return false;
  }
  return Refusal(file, force, mentionForce, converts, read, report, failure);
}

}  // namespace

bool ReadSelection(std::u16string_view file, bool force, TCadData& store, Failure& failure) {
  return Read(file, force, /*mentionForce=*/true, /*converts=*/false, store, failure);
}

bool ReadSelection(std::u16string_view file, const CommonOptions& options, TCadData& store,
                   Failure& failure) {
  return Read(file, options.force, (options.offered & kForceOption) != 0, options.converts, store, failure);
}

bool CheckSelection(std::u16string_view file, const CommonOptions& options, bool read,
                    const TempFileReport& report, Failure& failure) {
  return Refusal(file, options.force, (options.offered & kForceOption) != 0, options.converts, read, report,
                 failure);
}

bool CheckLosses(const std::vector<TCadDropped>& lost, std::u16string_view file, const CommonOptions& options,
                 Failure& failure) {
  if (lost.empty() || options.dropUnwritable) return true;
  const std::string count = std::to_string(lost.size());
  failure.message = Fill(
      Say(lost.size() == 1 ? "refusing {}: {} entity cannot be written back, and the host CAD would erase "
                             "them from the drawing:\n{}nothing was written{}"
                           : "refusing {}: {} entities cannot be written back, and the host CAD would erase "
                             "them from the drawing:\n{}nothing was written{}",
          options.converts
              ? "{} は変換しません: 書き戻せない図形が {} 個あり、ホスト CAD で図面から消えてしまいます:\n"
                "{}何も書き込んでいません{}"
              : "{} は処理しません: 書き戻せない図形が {} 個あり、ホスト CAD で図面から消えてしまいます:\n"
                "{}何も書き込んでいません{}"),
      {Show(file), count, DescribeLosses(lost, MessageLanguage()),
       (options.offered & kDropUnwritableOption) != 0
           ? Say("; --drop-unwritable writes the selection without them",
                 "。--drop-unwritable を指定すると、それらを除いて書き込みます")
           : ""});
  return false;
}

std::string ChangedMessage(std::u16string_view file, unsigned change) {
  std::string_view what;
  if (change & kFileGone) {
    what = Say("it is gone", "なくなりました");
  } else if (change & kFileReplaced) {
    what = Say("another file was put in its place", "別のファイルに置き換えられました");
  } else if (change & (kFileResized | kFileShortRead)) {
    what = Say("its size changed", "大きさが変わりました");
  } else {
    what = Say("its contents were written anew", "中身が書き換えられました");
  }
  return Fill(
      Say("refusing {}: another program changed it while it was read ({}); nothing was written",
          "{} は変換しません: 読んでいる間に他のプログラムが変更しました（{}）。何も書き込んでいません"),
      {Show(file), what});
}

std::string SaveFailureMessage(std::u16string_view target, bool inPlace) {
  return Fill(
      Say("cannot write {}: {}; nothing was written{}", "{} に書き込めません: {}。何も書き込んでいません{}"),
      {Show(target), Reason(LastSaveError()),
       inPlace ? Say(", the selection is as it was", "（選択は元のままです）") : ""});
}

bool SaveSelection(TCadData& store, std::u16string_view target, bool inPlace, Failure& failure) {
  if (store.SaveTempFile(target)) return true;
  failure.message = SaveFailureMessage(target, inPlace);
  return false;
}

void CatchInterrupts() { ::CatchInterrupts(); }

int InterruptStatus() { return ::InterruptStatus(); }

bool StopRequested() { return ::InterruptStatus() != 0; }

std::string InterruptedMessage(std::u16string_view target) {
  if (target.empty())
    return std::string(Say("interrupted; nothing was written", "中断しました。何も書き込んでいません"));
  return Fill(Say("interrupted; nothing was written, {} is as it was",
                  "中断しました。何も書き込んでいません（{} は元のままです）"),
              {Show(target)});
}

std::string OutOfMemoryMessage(bool written, std::u16string_view target, bool converts) {
  if (!written)
    return std::string(
        Say("out of memory; nothing was written", "メモリが足りません。何も書き込んでいません"));
  if (!converts)
    return Fill(Say("out of memory after the selection was written to {}",
                    "選択を {} に書き込んだ後でメモリが足りなくなりました"),
                {Show(target)});
  return Fill(Say("out of memory after the converted selection was written to {}",
                  "変換した選択を {} に書き込んだ後でメモリが足りなくなりました"),
              {Show(target)});
}

int detail::WriteBytes(std::FILE* stream, std::string_view text) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    return errno ? errno : EIO;
  if (std::fflush(stream) != 0) return errno ? errno : EIO;
  return 0;
}

std::string SummaryNotWrittenMessage(std::u16string_view target, std::string_view reason) {
  return Fill(
      Say("the selection was written to {}, but its summary could not be written to standard output: {}",
          "選択は {} に書き込みましたが、結果を標準出力に書き込めませんでした: {}"),
      {Show(target), reason});
}

bool StdOutput::Write(std::string_view text) {
  error_ = detail::WriteStandard(stdout, text);
  return error_ == 0;
}

std::string StdOutput::FailureReason() const {
  return error_ != 0 ? Reason(std::error_code(error_, std::generic_category()))
                     : std::string(Say("write error", "書き込みの失敗"));
}

int RunToolProcess(const std::vector<std::u16string>& args, const ToolMain& work) {
  CatchInterrupts();
  StdOutput out;
  std::string err;
  const int code = work(args, out, err);
  if (!err.empty()) detail::WriteStandard(stderr, err);
  return code;
}

std::string ToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string FromUtf8(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace cadtool
