// The atomic writer's shared part: the buffer, the first failure and the
// order of a save's steps, over the temporary file of each OS's part
// (AtomicFileOs.h); also the seam, the temporary files' names, the set of
// this process's files in use and the error of the last failed save.
#include <atomic>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileOs.h"
#include "platform/AtomicFileSeam.h"

namespace {

using atomic_file_seam::Step;

// Also the size from which Write hands a caller's block straight to the file: 1 << 18 is 262,144
// bytes.
constexpr std::size_t kBufferSize = 1 << 18;

std::atomic<atomic_file_seam::FailHook> gHook{nullptr};
// A save that succeeds doesn't clear this, so it tells something only right after a failure on the
// same thread.
thread_local std::error_code gLastError;

// Guards both sets below. Their accessors return bare references and don't lock, so a caller has
// to hold this for as long as it uses the set.
std::mutex gLiveMutex;
std::set<std::u16string>& LiveNames() {
  static std::set<std::u16string> names;
  return names;
}

// Files named on the command line, by device and file number.
std::set<std::pair<uint64_t, uint64_t>>& ProtectedFiles() {
  static std::set<std::pair<uint64_t, uint64_t>> files;
  return files;
}

// The innermost guard of this thread; the others follow through outer_.
thread_local SaveOnlyIfUnchanged* gGuards = nullptr;

class FileChangedCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "r318 file"; }
  std::string message(int) const override { return "the file changed while it was read"; }
};

}  // namespace

struct AtomicFileWriter::Impl {
  atomic_file_os::TempFilePtr file;  // none while no save is open
  bool failed = false;
  std::error_code error;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t used = 0;

  // The first error is kept and told to the thread again on later failures, so a follow-on failure
  // can't hide the cause.
  void Fail(std::error_code e) {
    failed = true;
    if (!error) error = e;
    gLastError = error;
  }

  // With nothing to write the system, and so the seam's hook, isn't asked: committing an empty
  // buffer has no Flush step to fail.
  bool WriteOut(const char* data, std::size_t size, Step step) {
    if (failed || size == 0) return !failed;
    std::error_code e;
    if (!atomic_file_os::Write(*file, data, size, step, e)) Fail(e);
    return !failed;
  }

  bool Flush() {
    const std::size_t size = used;
    // Cleared before the write, so that bytes of a failed flush are not sent a second time.
    used = 0;
    return WriteOut(buffer.get(), size, Step::Flush);
  }

  // A committed file is only let go; any other is removed.
  void Discard() {
    file.reset();
    used = 0;
  }
};

AtomicFileWriter::AtomicFileWriter() : impl_(std::make_unique<Impl>()) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open(std::u16string_view path) {
  // An earlier save still open on this writer is given up here, and its temporary file goes before
  // the new one is made.
  Abort();
  Impl& d = *impl_;
  d.failed = false;
  d.error.clear();
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
    d.Fail(atomic_file_os::InvalidPathError());
    return false;
  }
  std::error_code e;
  d.file = atomic_file_os::Create(path, e);
  if (!d.file) d.Fail(e);
  return d.file != nullptr;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  Impl& d = *impl_;
  if (!d.file || d.failed) return false;
  const char* bytes = static_cast<const char*>(data);
  // With 262,000 bytes buffered, 1,000 more would make 263,000: the 262,000 go out first and the
  // 1,000 start the buffer again. A block of 300,000 follows the pending bytes directly, which
  // keeps the order without a copy.
  if (d.used + size > kBufferSize) {
    const std::size_t pending = d.used;
    d.used = 0;
    if (!d.WriteOut(d.buffer.get(), pending, Step::Write)) return false;
    if (size >= kBufferSize) return d.WriteOut(bytes, size, Step::Write);
  }
  std::memcpy(d.buffer.get() + d.used, bytes, size);
  d.used += size;
  return true;
}

bool AtomicFileWriter::Rewind() {
  Impl& d = *impl_;
  if (!d.file) return false;
  d.used = 0;
  std::error_code e;
  // Emptying the file doesn't clear an earlier failure: the writer stays failed until the next
  // Open.
  if (!atomic_file_os::Truncate(*d.file, e)) d.Fail(e);
  return !d.failed;
}

bool AtomicFileWriter::Commit() {
  Impl& d = *impl_;
  // The reason of a failure on another thread (a background save's) is
  // this thread's too once it commits.
  if (d.failed) gLastError = d.error;
  if (!d.file) return false;
  // Flush refuses once any write has failed, so an incomplete file never gets as far as the
  // rename.
  bool ok = d.Flush();
  if (ok) {
    std::error_code e;
    ok = atomic_file_os::Commit(*d.file, e);
    if (!ok) d.Fail(e);
  }
  // Done after success and failure alike; with no file left, a further Write or Commit returns
  // false until Open.
  d.Discard();
  return ok;
}

void AtomicFileWriter::Abort() { impl_->Discard(); }

std::error_code AtomicFileWriter::Error() const { return impl_->error; }

std::error_code LastSaveError() { return gLastError; }

std::error_code FileChangedError() {
  // Static because an error_code holds only a pointer to its category, and categories compare by
  // address.
  static const FileChangedCategory category;
  return std::error_code(1, category);
}

// Guards form a stack on their thread: each must be destroyed there, in reverse order of
// construction, or gGuards is left at the wrong one.
SaveOnlyIfUnchanged::SaveOnlyIfUnchanged(std::u16string_view path, const FileIdentity& identity)
    : path_(path), identity_(identity), outer_(gGuards) {
  gGuards = this;
}

SaveOnlyIfUnchanged::~SaveOnlyIfUnchanged() { gGuards = outer_; }

void ProtectNamedFile(std::u16string_view path) {
  FileIdentity identity;
  std::error_code error;
  // A path that can't be identified adds nothing, so a file made there later is not protected by
  // this call.
  if (!IdentifyFile(path, identity, error)) return;
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  ProtectedFiles().emplace(identity.device, identity.file);
}

void RemoveSaveLeftovers(std::u16string_view path) { atomic_file_os::RemoveLeftovers(path); }

namespace atomic_file_seam {

void SetFailHook(FailHook hook) { gHook = hook; }

int Fail(Step step) {
  // Loaded once, so that the pointer tested is the pointer called.
  const FailHook hook = gHook.load();
  return hook ? hook(step) : 0;
}

void ForgetNamedFiles() {
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  ProtectedFiles().clear();
}

}  // namespace atomic_file_seam

namespace atomic_file_os {

// fileName may carry its folder, which stays in front. "a.txt" with pid 42 and serial 7 gives
// "a.txt.r318-42-7.tmp".
std::u16string TempName(std::u16string_view fileName, uint32_t pid, uint32_t serial) {
  char digits[32];
  std::u16string name(fileName);
  name += u".r318-";
  auto append = [&](uint32_t v) {
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (const char* p = digits; p != end; ++p) name += static_cast<char16_t>(*p);
  };
  append(pid);
  name += u'-';
  append(serial);
  name += u".tmp";
  return name;
}

bool ParseTempName(std::u16string_view name, uint32_t& pid) {
  constexpr std::u16string_view kTag = u".r318-", kEnd = u".tmp";
  if (!name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  // The last tag counts, since the target's own name may hold one: "x.r318-1-2.tmp.r318-42-7.tmp"
  // yields 42. A tag at the very start has no target name before it and is refused.
  const std::size_t tag = name.rfind(kTag);
  if (tag == std::u16string_view::npos || tag == 0) return false;
  std::u16string_view rest = name.substr(tag + kTag.size());
  const std::size_t dash = rest.find(u'-');
  if (dash == std::u16string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  uint64_t value = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    if (i == dash) continue;
    // This also refuses a second dash, as only the first one is skipped.
    if (c < u'0' || c > u'9') return false;
    if (i < dash) {
      value = value * 10 + static_cast<uint64_t>(c - u'0');
      // Tested at each digit, so value can't overflow however long the number is; 4294967296 is
      // refused. The serial needs only to be digits.
      if (value > 0xFFFFFFFFu) return false;
    }
  }
  pid = static_cast<uint32_t>(value);
  return true;
}

void MarkLive(const std::u16string& path, bool live) {
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  if (live) {
    LiveNames().insert(path);
  } else {
    LiveNames().erase(path);
  }
}

bool IsLive(const std::u16string& path) {
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  return LiveNames().count(path) != 0;
}

// A friend's view of the guards' list.
struct GuardWalk {
  static bool Hold(std::error_code& error) {
    // Nested guards must all hold; the first that doesn't refuses the save.
    for (const SaveOnlyIfUnchanged* g = gGuards; g != nullptr; g = g->outer_) {
      FileIdentity now;
      std::error_code ignored;
      IdentifyFile(g->path_, now, ignored);
      if (CompareFiles(g->identity_, now) != kFileUnchanged) {
        error = FileChangedError();
        return false;
      }
    }
    return true;
  }
};

bool GuardsHold(std::error_code& error) { return GuardWalk::Hold(error); }

bool IsProtected(const FileIdentity& identity) {
  const std::lock_guard<std::mutex> lock(gLiveMutex);
  // Matched by device and file number, so the same file is found under another path too.
  return ProtectedFiles().count({identity.device, identity.file}) != 0;
}

}  // namespace atomic_file_os
