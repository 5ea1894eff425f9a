// The shared frame of command-line tools; see ToolSupport.h.
#include "tool/ToolSupport.h"

#include <cerrno>
#include <cstdio>

#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "tool/ToolSupportDetail.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "platform/Interrupt.h"

namespace cadtool {

namespace {

bool EndsWithSeparator(std::u16string_view p) {
  return !p.empty() && (p.back() == u'/' || p.back() == u'\\');
}

// Tells why path cannot be read as a regular file; empty when it can.
std::string RefusalToRead(std::u16string_view path, PathKind kind, std::error_code error) {
  switch (kind) {
    case PathKind::File: return {};
    case PathKind::Missing: return "cannot read " + Show(path) + ": " + Reason(error);
    case PathKind::Unknown: return "cannot read " + Show(path) + ": " + Reason(error);
    default:
      return "cannot read " + Show(path) + ": it is " + DescribePathKind(kind) + ", not a regular file";
  }
}

}  // namespace

std::string Show(std::u16string_view path) {
  std::string s = "'";
  Utf16ToUtf8(path, s);
  s += '\'';
  return s;
}

std::string Reason(std::error_code error) { return error ? error.message() : std::string("unknown reason"); }

bool ResolveInput(std::u16string_view input, std::u16string& file, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(input, error);
  if (kind == PathKind::Folder) {
    std::u16string inFolder(input);
    if (!EndsWithSeparator(inFolder)) inFolder += u'/';
    inFolder += kSelectionFileName;
    const PathKind inner = KindOfPath(inFolder, error);
    if (inner == PathKind::Missing) {
      failure.message = "no selection in the folder " + Show(input) + " (expected " +
                        Utf16ToUtf8(kSelectionFileName) + " there)";
      return false;
    }
    failure.message = RefusalToRead(inFolder, inner, error);
    file = std::move(inFolder);
    return failure.message.empty();
  }
  if (kind == PathKind::Missing) {
    failure.message = "no selection at " + Show(input) + " (expected a file, or a folder holding " +
                      Utf16ToUtf8(kSelectionFileName) + "): " + Reason(error);
    return false;
  }
  failure.message = RefusalToRead(input, kind, error);
  file = std::u16string(input);
  return failure.message.empty();
}

bool CheckTarget(std::u16string_view target, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(target, error);
  if (kind == PathKind::File || kind == PathKind::Missing) return true;
  failure.message =
      "cannot write " + Show(target) + ": " +
      (kind == PathKind::Unknown ? Reason(error)
                                 : std::string("it is ") + DescribePathKind(kind) + ", not a regular file");
  return false;
}

bool IsSelectionStart(std::u16string_view firstLine) {
  while (!firstLine.empty() && (firstLine.back() == u' ' || firstLine.back() == u'\t'))
    firstLine.remove_suffix(1);
  return firstLine == u"hq" || firstLine == u"hd";
}

namespace {

bool Read(std::u16string_view file, bool force, bool mentionForce, TCadData& store, Failure& failure) {
  TempFileReport report;
  const bool read = store.OpenTempFile(file, &report);
  store.S_Init();
  if (!read) {
    failure.message = report.outOfMemory ? "out of memory while reading " + Show(file)
                                         : "cannot read " + Show(file) + ": " + Reason(report.error);
    return false;
  }
  if (report.cutAtNul) {
    failure.message =
        "refusing " + Show(file) + ": it holds a NUL character, which would cut the selection short there";
    return false;
  }
  if (!force && report.anyLine && !IsSelectionStart(report.firstLine)) {
    failure.message = "refusing " + Show(file) +
                      ": not a selection file written by the host CAD (first line is " +
                      Show(report.firstLine) + ")" + (mentionForce ? "; --force converts it anyway" : "");
    return false;
  }
  return true;
}

}  // namespace

bool ReadSelection(std::u16string_view file, bool force, TCadData& store, Failure& failure) {
  return Read(file, force, /*mentionForce=*/true, store, failure);
}

bool ReadSelection(std::u16string_view file, const CommonOptions& options, TCadData& store,
                   Failure& failure) {
  return Read(file, options.force, (options.offered & kForceOption) != 0, store, failure);
}

bool CheckLosses(const std::vector<TCadDropped>& lost, std::u16string_view file, const CommonOptions& options,
                 Failure& failure) {
  if (lost.empty() || options.dropUnwritable) return true;
  failure.message = "refusing " + Show(file) + ": " + std::to_string(lost.size()) +
                    (lost.size() == 1 ? " entity cannot" : " entities cannot") +
                    " be written back, and the host CAD would erase them from the drawing:\n" +
                    DescribeLosses(lost) + "nothing was written" +
                    ((options.offered & kDropUnwritableOption) != 0
                         ? "; --drop-unwritable writes the selection without them"
                         : "");
  return false;
}

std::string SaveFailureMessage(std::u16string_view target, bool inPlace) {
  return "cannot write " + Show(target) + ": " + Reason(LastSaveError()) + "; nothing was written" +
         (inPlace ? ", the selection is as it was" : "");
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
  return std::string("interrupted; nothing was written") +
         (target.empty() ? "" : ", " + Show(target) + " is as it was");
}

std::string OutOfMemoryMessage(bool written, std::u16string_view target) {
  return written ? "out of memory after the converted selection was written to " + Show(target)
                 : "out of memory; nothing was written";
}

bool StdOutput::Write(std::string_view text) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    error_ = errno;
    return false;
  }
  if (std::fflush(stdout) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

std::string StdOutput::FailureReason() const {
  return error_ != 0 ? std::error_code(error_, std::generic_category()).message()
                     : std::string("write error");
}

int RunToolProcess(const std::vector<std::u16string>& args, const ToolMain& work) {
  CatchInterrupts();
  detail::PrepareConsole();
  StdOutput out;
  std::string err;
  const int code = work(args, out, err);
  if (!err.empty()) {
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stderr);
  }
  return code;
}

std::string ToUtf8(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string FromUtf8(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace cadtool
