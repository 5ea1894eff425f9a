// The shared frame of command-line tools; see ToolSupport.h.
#include "tool/ToolSupport.h"

#include <cerrno>
#include <cstdio>

#include "exchange/CadExchange.h"
#include "exchange/ReadAlong.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "platform/Interrupt.h"
#include "platform/SystemError.h"
#include "tool/ToolMessages.h"
#include "tool/ToolSupportDetail.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace {

// Takes both separators on every platform; the empty test guards back().
bool EndsWithSeparator(std::u16string_view p) {
  return !p.empty() && (p.back() == u'/' || p.back() == u'\\');
}

// Tells why path cannot be read as a regular file; empty when it can.
std::string RefusalToRead(std::u16string_view path, PathKind kind, std::error_code error) {
  // For Missing and Unknown the reason lies in error. The other kinds are there but are not
  // regular files, so the kind itself is the reason.
  switch (kind) {
    case PathKind::File: return {};
    case PathKind::Missing:
    case PathKind::Unknown: return message::CannotRead(path, Reason(error));
    default: return message::CannotRead(path, message::NotARegularFile(kind));
  }
}

// The end of ResolveInput for a file that may be read.
bool Resolved(std::u16string_view file, const Failure& failure) {
  // An empty message is the sign of success here, so ResolveInput must assign failure.message
  // before each call. A refused file is neither protected nor has its leftovers removed.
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
  // An error code of zero holds no failure to describe, so its text would mislead.
  if (!error) return message::UnknownReason();
  std::string reason = Utf16ToUtf8(SystemErrorText(error));
  // Falls back to the standard library's text when the system has none.
  return reason.empty() ? error.message() : reason;
}

// A folder stands for the selection file inside it, so "work" and "work/" both lead to "work/"
// plus kSelectionFileName. Callers must go by the return value: file may be set even when the
// result is false.
bool ResolveInput(std::u16string_view input, std::u16string& file, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(input, error);
  if (kind == PathKind::Folder) {
    std::u16string inFolder(input);
    if (!EndsWithSeparator(inFolder)) inFolder += u'/';
    inFolder += kSelectionFileName;
    const PathKind inner = KindOfPath(inFolder, error);
    // A folder without the file gets a message about the folder the user named, not about a path
    // they never typed.
    if (inner == PathKind::Missing) {
      failure.message = message::NoSelectionInFolder(input);
      return false;
    }
    // The message must be made before the next line moves inFolder away.
    failure.message = RefusalToRead(inFolder, inner, error);
    file = std::move(inFolder);
    return Resolved(file, failure);
  }
  if (kind == PathKind::Missing) {
    failure.message = message::NoSelectionAt(input, Reason(error));
    return false;
  }
  failure.message = RefusalToRead(input, kind, error);
  file = std::u16string(input);
  return Resolved(file, failure);
}

// Makes the same distinction as RefusalToRead, but why holds the bare reason without the path, and
// is left alone on success.
bool IsReadableFile(std::u16string_view path, std::string& why) {
  std::error_code error;
  const PathKind kind = KindOfPath(path, error);
  if (kind == PathKind::File) return true;
  why =
      kind == PathKind::Missing || kind == PathKind::Unknown ? Reason(error) : message::NotARegularFile(kind);
  return false;
}

// Only looks, writing nothing to the target, so Job::Transform can refuse a bad one before it
// reads the selection and does the work.
bool CheckTarget(std::u16string_view target, Failure& failure) {
  std::error_code error;
  const PathKind kind = KindOfPath(target, error);
  if (kind == PathKind::File) {
    ProtectNamedFile(target);
    if (!IsReadOnlyFile(target)) return true;
    // Marked read-only by its owner: not to be replaced, although the
    // folder would allow it.
    failure.message = message::TargetReadOnly(target);
    return false;
  }
  if (kind == PathKind::Missing) {
    // A link to nothing yet: the file is written where it leads, as long as
    // that folder exists.
    const std::u16string leadsTo = ResolveLinks(target);
    // A path that is no link comes back unchanged and passes; its folder is not looked at here, so
    // a missing one shows only at the save.
    if (leadsTo == target) return true;
    const std::u16string folder = DirectoryOf(leadsTo);
    if (folder.empty() || KindOfPath(folder, error) == PathKind::Folder) return true;
    failure.message = message::TargetLinkWithoutFolder(target, leadsTo);
    return false;
  }
  failure.message = message::CannotWrite(
      target, kind == PathKind::Unknown ? Reason(error) : message::NotARegularFile(kind));
  return false;
}

// Drops blanks and tabs at the end only: "hq  " is accepted, " hq" and "HQ" are not.
bool IsSelectionStart(std::u16string_view firstLine) {
  while (!firstLine.empty() && (firstLine.back() == u' ' || firstLine.back() == u'\t'))
    firstLine.remove_suffix(1);
  return firstLine == u"hq" || firstLine == u"hd";
}

namespace {

// Returns true when the selection may be used; false means refused, with the message in failure.
// The order matters: a failed read is told first, then a file that changed or was cut, and force
// lifts only the last test.
bool Refusal(std::u16string_view file, bool force, bool mentionForce, bool converts, bool read,
             const TempFileReport& report, Failure& failure) {
  if (!read) {
    failure.message = report.outOfMemory ? message::OutOfMemoryWhileReading(file)
                                         : message::CannotRead(file, Reason(report.error));
    return false;
  }
  if (report.changed != kFileUnchanged) {
    failure.message = ChangedMessage(file, report.changed);
    return false;
  }
  if (report.cutAtNul) {
    failure.message = message::CutAtNul(file, converts);
    return false;
  }
  // A file without any line passes even without force; Job::Transform then treats it as a
  // selection of no entity.
  if (!force && report.anyLine && !IsSelectionStart(report.firstLine)) {
    failure.message = message::NotASelection(file, report.firstLine, mentionForce, converts);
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
  // An interrupt is told before the read's result is judged, or a read that was cut short could be
  // reported as a fault of the file.
  if (stopped) {
    failure.message = InterruptedMessage(u"");
    // Carries the interrupt's own status, which is not 0 once StopRequested has stopped the read.
    failure.code = InterruptStatus();
    return false;
  }
  return Refusal(file, force, mentionForce, converts, read, report, failure);
}

}  // namespace

// For callers without CommonOptions: the messages assume a tool that has --force and does not
// convert.
bool ReadSelection(std::u16string_view file, bool force, TCadData& store, Failure& failure) {
  return Read(file, force, /*mentionForce=*/true, /*converts=*/false, store, failure);
}

bool ReadSelection(std::u16string_view file, const CommonOptions& options, TCadData& store,
                   Failure& failure) {
  return Read(file, options.force, (options.offered & kForceOption) != 0, options.converts, store, failure);
}

// For a caller that did the reading itself, as Job::Transform does through its road. It does not
// look for interrupts, so the caller must ask StopRequested first.
bool CheckSelection(std::u16string_view file, const CommonOptions& options, bool read,
                    const TempFileReport& report, Failure& failure) {
  return Refusal(file, options.force, (options.offered & kForceOption) != 0, options.converts, read, report,
                 failure);
}

bool CheckLosses(const std::vector<TCadDropped>& lost, std::u16string_view file, const CommonOptions& options,
                 Failure& failure) {
  if (lost.empty() || options.dropUnwritable) return true;
  failure.message =
      message::LossesRefused(file, lost, (options.offered & kDropUnwritableOption) != 0, options.converts);
  return false;
}

// inPlace changes only the wording of the failure message, not how the file is saved.
bool SaveSelection(TCadData& store, std::u16string_view target, bool inPlace, Failure& failure) {
  if (store.SaveTempFile(target)) return true;
  failure.message = SaveFailureMessage(target, inPlace);
  return false;
}

// The leading :: is essential: without it the name would find this function and call itself
// without end. The same holds for InterruptStatus below.
void CatchInterrupts() { ::CatchInterrupts(); }

int InterruptStatus() { return ::InterruptStatus(); }

bool StopRequested() { return ::InterruptStatus() != 0; }

// Returns 0 or an errno value. errno is cleared first so that a stale value is not taken for the
// cause, and EIO stands in when the library sets none.
int detail::WriteBytes(std::FILE* stream, std::string_view text) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    return errno ? errno : EIO;
  // Flushing here brings out a failure of buffered text now, while it can still be reported,
  // rather than at exit. It happens for empty text too.
  if (std::fflush(stream) != 0) return errno ? errno : EIO;
  return 0;
}

bool StdOutput::Write(std::string_view text) {
  // Holds the result of the latest write only, so FailureReason must be asked before the next
  // Write.
  error_ = detail::WriteStandard(stdout, text);
  return error_ == 0;
}

std::string StdOutput::FailureReason() const {
  return error_ != 0 ? Reason(std::error_code(error_, std::generic_category())) : message::WriteError();
}

// Interrupts are caught before the work starts, so that it can poll for them. Messages gather in
// err and go out together after the work; a failure to write them does not change the exit code.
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
