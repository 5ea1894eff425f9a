// Atomic replacement of a file on POSIX systems. On Linux the bytes go to an
// unnamed file in the target's folder (O_TMPFILE), which gets a name of its
// own only just before the rename, so that a process killed while writing
// leaves nothing; elsewhere, or where the file system cannot make unnamed
// files, to a named one (O_EXCL, a name no other run uses). Then fsync,
// rename over the target and fsync of the folder. Every failure closes and
// removes the temporary file; Commit reports it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileDetail.h"
#include "platform/AtomicFileSeam.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"

namespace {

using atomic_file_seam::Step;

constexpr std::size_t kBufferSize = 1 << 18;
// Written bytes after which their write-back to the disk is started.
constexpr off_t kKickBytes = off_t{8} << 20;
constexpr int kNameAttempts = 100;

std::atomic<unsigned> gTempCounter{0};

// Runs one step of the save unless the seam fails it; true when the step
// failed, with errno saying why.
template <class Call>
bool StepFails(Step step, Call call) {
  if (const int e = atomic_file_seam::Fail(step)) {
    errno = e;
    return true;
  }
  return !call();
}

bool WriteAll(int fd, const char* data, std::size_t size, Step step) {
  if (const int e = atomic_file_seam::Fail(step)) {
    errno = e;
    return false;
  }
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ProcessIsGone(uint32_t pid) {
  if (pid == 0 || pid > 0x7FFFFFFFu) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files of runs that died before cleaning up (and of
// this process's own failed removals).
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const uint32_t self = static_cast<uint32_t>(::getpid());
  while (const dirent* entry = ::readdir(dir)) {
    const std::u16string name = Utf8ToUtf16(entry->d_name);
    uint32_t pid = 0;
    if (!atomic_file_detail::ParseTempName(name, pid)) continue;
    const std::string path = folder + "/" + entry->d_name;
    const bool stale = pid == self ? !atomic_file_detail::IsLive(Utf8ToUtf16(path)) : ProcessIsGone(pid);
    if (stale) StepFails(Step::Remove, [&] { return ::unlink(path.c_str()) == 0; });
  }
  ::closedir(dir);
}

}  // namespace

struct AtomicFileWriter::Impl {
  std::string target;
  std::string folder;
  std::string temp;  // the temporary file's name; empty while it has none
  int fd = -1;
  bool failed = false;
  std::error_code error;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t used = 0;

  off_t written = 0;  // bytes in the file
  off_t kicked = 0;   // bytes whose write-back has been started

  void Fail(int e) {
    failed = true;
    if (!error) error = std::error_code(e, std::generic_category());
    atomic_file_detail::SetLastSaveError(error);
  }

  bool Flush() {
    const std::size_t size = used;
    used = 0;
    return WriteOut(buffer.get(), size, Step::Flush);
  }

  bool WriteOut(const char* data, std::size_t size, Step step) {
    if (failed || size == 0) return !failed;
    if (!WriteAll(fd, data, size, step)) {
      Fail(errno);
      return false;
    }
    written += static_cast<off_t>(size);
#ifdef SYNC_FILE_RANGE_WRITE
    // Start writing back what is done, so that the flush before the rename
    // finds little left to wait for.
    if (written - kicked >= kKickBytes) {
      ::sync_file_range(fd, kicked, written - kicked, SYNC_FILE_RANGE_WRITE);
      kicked = written;
    }
#endif
    return true;
  }

  // A name of this run's own in the target's folder: O_EXCL makes sure no
  // other run has it.
  std::string NewName() {
    const std::u16string name = atomic_file_detail::TempName(
        Utf8ToUtf16(NameOf(target)), static_cast<uint32_t>(::getpid()), gTempCounter++);
    return folder + "/" + Utf16ToUtf8(name);
  }

  void Forget() {
    if (!temp.empty()) atomic_file_detail::MarkLive(Utf8ToUtf16(temp), false);
    temp.clear();
  }

  // Gives the temporary file the first free name of this run's own: make
  // creates it under a name and fails with EEXIST when the name is taken.
  template <class Make>
  bool Claim(Make make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = NewName();
      atomic_file_detail::MarkLive(Utf8ToUtf16(name), true);
      if (make(name)) {
        temp = std::move(name);
        return true;
      }
      const int e = errno;
      atomic_file_detail::MarkLive(Utf8ToUtf16(name), false);
      if (e != EEXIST) {
        errno = e;
        return false;
      }
    }
    errno = EEXIST;
    return false;
  }

  bool OpenNamed() {
    return Claim([this](const std::string& name) {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd >= 0;
    });
  }

  bool OpenUnnamed() {
#ifdef O_TMPFILE
    // The name is given through /proc before the rename.
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    const int f = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (f < 0) return false;
    fd = f;
    return true;
#else
    return false;
#endif
  }

  // Gives the unnamed file a name of its own, for the rename.
  bool Name() {
    if (!temp.empty()) return true;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return Claim([&proc](const std::string& name) {
      return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
  }

  void Discard() {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
    if (!temp.empty()) StepFails(Step::Remove, [&] { return ::unlink(temp.c_str()) == 0; });
    Forget();
    used = 0;
  }
};

AtomicFileWriter::AtomicFileWriter() : impl_(std::make_unique<Impl>()) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open(std::u16string_view path) {
  Abort();
  Impl& d = *impl_;
  d.failed = false;
  d.error.clear();
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
    d.Fail(EINVAL);
    return false;
  }
  // Through a symbolic link to the file it names: the link stays.
  d.target = NativePath(ResolveLinks(path));
  d.folder = FolderOf(d.target);
  struct stat existing;
  const bool hasTarget = ::stat(d.target.c_str(), &existing) == 0;
  if (hasTarget && !S_ISREG(existing.st_mode)) {
    // A folder, FIFO or device is never replaced by a file.
    d.Fail(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  RemoveLeftovers(d.folder);
  if (StepFails(Step::Create, [&] { return d.OpenUnnamed() || d.OpenNamed(); })) {
    d.Fail(errno);
    return false;
  }
  if (hasTarget) {
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      (void)::fchown(d.fd, existing.st_uid, existing.st_gid);  // only where the process may
    }
    ::fchmod(d.fd, existing.st_mode & 07777);
  }
  return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  Impl& d = *impl_;
  if (d.fd < 0 || d.failed) return false;
  const char* bytes = static_cast<const char*>(data);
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
  if (d.fd < 0) return false;
  d.used = 0;
  d.written = d.kicked = 0;
  if (::ftruncate(d.fd, 0) != 0 || ::lseek(d.fd, 0, SEEK_SET) != 0) d.Fail(errno);
  return !d.failed;
}

bool AtomicFileWriter::Commit() {
  Impl& d = *impl_;
  if (d.fd < 0) return false;
  bool ok = d.Flush();
  if (ok && StepFails(Step::Sync, [&] { return ::fsync(d.fd) == 0; })) {
    d.Fail(errno);
    ok = false;
  }
  if (ok && !d.Name()) {
    d.Fail(errno);
    ok = false;
  }
  if (ok && StepFails(Step::Rename, [&] { return ::rename(d.temp.c_str(), d.target.c_str()) == 0; })) {
    d.Fail(errno);
    ok = false;
  }
  if (!ok) {
    d.Discard();
    return false;
  }
  ::close(d.fd);
  d.fd = -1;
  d.Forget();
  // Make the rename itself durable; the file is in place either way.
  const int dirFd = ::open(d.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void AtomicFileWriter::Abort() { impl_->Discard(); }

std::error_code AtomicFileWriter::Error() const { return impl_->error; }
