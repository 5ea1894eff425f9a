// The atomic writer's temporary file on POSIX systems (AtomicFileOs.h). On
// Linux the bytes go to an unnamed file in the target's folder (O_TMPFILE),
// which gets a name of its own only just before the rename, so that a
// process killed while writing leaves nothing; elsewhere, or where the file
// system cannot make unnamed files, to a named one (O_EXCL, a name no other
// run uses). Committing is fsync, rename over the target and fsync of the
// folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include "platform/AtomicFileOs.h"
#include "platform/AtomicFileSeam.h"
#include "platform/CodePage.h"
#include "platform/FileSys.h"
#include "platform/Interrupt.h"

namespace {

using atomic_file_seam::Step;

// Written bytes after which they are synced to the disk.
constexpr off_t kSyncBytes = off_t{8} << 20;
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

// The system's reason for the failure errno describes.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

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
// this process's own failed removals): only what is provably such a file.
void RemoveLeftoversIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const uint32_t self = static_cast<uint32_t>(::getpid());
  while (const dirent* entry = ::readdir(dir)) {
    const std::u16string name = Utf8ToUtf16(entry->d_name);
    uint32_t pid = 0;
    if (!atomic_file_os::ParseTempName(name, pid)) continue;
    const std::string path = folder + "/" + entry->d_name;
    const bool stale = pid == self ? !atomic_file_os::IsLive(Utf8ToUtf16(path)) : ProcessIsGone(pid);
    if (!stale) continue;
    // A save makes regular files; a link or anything else of that name is
    // someone's own, and so is a file the command line named.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.file = static_cast<uint64_t>(st.st_ino);
    if (atomic_file_os::IsProtected(identity)) continue;
    StepFails(Step::Remove, [&] { return ::unlink(path.c_str()) == 0; });
  }
  ::closedir(dir);
}

// Closes the last descriptor of a replaced file, whose blocks the file
// system then frees (for a large file that takes a while), on a detached
// thread of its own, so that the caller goes on meanwhile (AtomicFile.h says
// why it is never joined).
void CloseAside(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (...) {
    ::close(fd);
  }
}

}  // namespace

struct atomic_file_os::TempFile {
  std::string target;
  std::string folder;
  std::string temp;  // the file's name; empty while it has none
  int fd = -1;
  off_t written = 0;  // bytes in the file
  off_t synced = 0;   // bytes synced to the disk
  int old = -1;       // the target as it is, read-only, while its cache is dropped
  off_t dropped = 0;  // bytes of it whose cached pages are dropped

  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (old >= 0) ::close(old);
    if (!temp.empty()) StepFails(Step::Remove, [&] { return ::unlink(temp.c_str()) == 0; });
    Forget();
  }

  // A name of this run's own in the target's folder: O_EXCL makes sure no
  // other run has it.
  std::string NewName() {
    const std::u16string name = atomic_file_os::TempName(Utf8ToUtf16(NameOf(target)),
                                                         static_cast<uint32_t>(::getpid()), gTempCounter++);
    return folder + "/" + Utf16ToUtf8(name);
  }

  void Forget() {
    if (!temp.empty()) atomic_file_os::MarkLive(Utf8ToUtf16(temp), false);
    temp.clear();
  }

  // Gives the temporary file the first free name of this run's own: make
  // creates it under a name and fails with EEXIST when the name is taken.
  template <class Make>
  bool Claim(Make make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = NewName();
      atomic_file_os::MarkLive(Utf8ToUtf16(name), true);
      if (make(name)) {
        temp = std::move(name);
        return true;
      }
      const int e = errno;
      atomic_file_os::MarkLive(Utf8ToUtf16(name), false);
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
};

namespace atomic_file_os {

void TempFileDelete::operator()(TempFile* file) const { delete file; }

void RemoveLeftovers(std::u16string_view path) {
  const std::string native = NativePath(path);
  if (native.empty()) return;
  RemoveLeftoversIn(FolderOf(native));
}

std::error_code InvalidPathError() { return std::error_code(EINVAL, std::generic_category()); }

TempFilePtr Create(std::u16string_view target, std::error_code& error) {
  TempFilePtr file(new TempFile);
  // Through a symbolic link to the file it names: the link stays.
  file->target = NativePath(ResolveLinks(target));
  file->folder = FolderOf(file->target);
  struct stat existing;
  const bool hasTarget = ::stat(file->target.c_str(), &existing) == 0;
  if (hasTarget && !S_ISREG(existing.st_mode)) {
    // A folder, FIFO or device is never replaced by a file.
    error = std::error_code(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL, std::generic_category());
    return nullptr;
  }
  RemoveLeftoversIn(file->folder);
  if (StepFails(Step::Create, [&] { return file->OpenUnnamed() || file->OpenNamed(); })) {
    error = LastError();
    return nullptr;
  }
  if (hasTarget) {
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      (void)::fchown(file->fd, existing.st_uid, existing.st_gid);  // only where the process may
    }
    ::fchmod(file->fd, existing.st_mode & 07777);
#ifdef POSIX_FADV_DONTNEED
    file->old = ::open(file->target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
#endif
  }
  return file;
}

bool Write(TempFile& file, const char* data, std::size_t size, Step step, std::error_code& error) {
  if (!WriteAll(file.fd, data, size, step)) {
    error = LastError();
    return false;
  }
  file.written += static_cast<off_t>(size);
  // Sync what is done every few megabytes: the disk takes it while the rest
  // is made, and the sync before the rename finds little left to wait for.
  // A failure here is the save's: the error would not be told twice.
  if (file.written - file.synced >= kSyncBytes) {
    if (StepFails(Step::Sync, [&] { return ::fdatasync(file.fd) == 0; })) {
      error = LastError();
      return false;
    }
    file.synced = file.written;
#ifdef POSIX_FADV_DONTNEED
    // The rename frees the replaced file's pages from the cache, which for a
    // large file takes a while: drop them here, on the writing's thread,
    // behind the bytes written (a selection converted in place is read
    // ahead of them; a page dropped too early is only read again).
    if (file.old >= 0 && file.written - kSyncBytes > file.dropped) {
      ::posix_fadvise(file.old, file.dropped, file.written - kSyncBytes - file.dropped, POSIX_FADV_DONTNEED);
      file.dropped = file.written - kSyncBytes;
    }
#endif
  }
  return true;
}

bool Truncate(TempFile& file, std::error_code& error) {
  file.written = file.synced = 0;
  if (::ftruncate(file.fd, 0) != 0 || ::lseek(file.fd, 0, SEEK_SET) != 0) {
    error = LastError();
    return false;
  }
  return true;
}

bool Commit(TempFile& file, std::error_code& error) {
  if (StepFails(Step::Sync, [&] { return ::fsync(file.fd) == 0; })) {
    error = LastError();
    return false;
  }
  // From here on the file may be in place: a second interrupt must not end
  // the run before it says so (nor leave the named file behind).
  HoldInterrupts();
  if (!GuardsHold(error)) {
    ReleaseInterrupts();
    return false;
  }
  if (!file.Name() ||
      StepFails(Step::Rename, [&] { return ::rename(file.temp.c_str(), file.target.c_str()) == 0; })) {
    error = LastError();
    ReleaseInterrupts();
    return false;
  }
  ::close(file.fd);
  file.fd = -1;
  file.Forget();
  // Make the rename itself durable; the file is in place either way. Before
  // the replaced file goes, so that the sync need not wait for that.
  const int dirFd = ::open(file.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (file.old >= 0) CloseAside(file.old);
  file.old = -1;
  return true;
}

}  // namespace atomic_file_os
