// Atomic replacement of a file on POSIX systems: a temporary file created
// beside the target (O_EXCL, a name made of the target, the process id and a
// counter), buffered writes, then fsync, close and rename. The temporary file
// takes the permissions of the target it replaces. Every failure closes and
// removes the temporary file; Commit reports it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileSys.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 18;
// Written bytes after which their write-back to the disk is started.
constexpr off_t kKickBytes = off_t{8} << 20;
constexpr int kNameAttempts = 100;

std::atomic<unsigned> gTempCounter{0};

bool WriteAll(int fd, const char* data, std::size_t size) {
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

}  // namespace

struct AtomicFileWriter::Impl {
  std::string target;
  std::string temp;
  int fd = -1;
  bool failed = false;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t used = 0;

  off_t written = 0;  // bytes in the file
  off_t kicked = 0;   // bytes whose write-back has been started

  bool Flush() {
    const std::size_t size = used;
    used = 0;
    return WriteOut(buffer.get(), size);
  }

  bool WriteOut(const char* data, std::size_t size) {
    if (failed || size == 0) return !failed;
    if (!WriteAll(fd, data, size)) {
      failed = true;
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

  void Discard() {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
    if (!temp.empty()) {
      ::unlink(temp.c_str());
      temp.clear();
    }
    used = 0;
  }
};

AtomicFileWriter::AtomicFileWriter() : impl_(std::make_unique<Impl>()) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open(std::u16string_view path) {
  Abort();
  Impl& d = *impl_;
  d.failed = false;
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  d.target = NativePath(path);
  struct stat existing;
  const bool hasTarget = ::stat(d.target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const std::string stem = d.target + "." + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = stem + std::to_string(gTempCounter++) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      d.fd = fd;
      d.temp = std::move(name);
      if (hasTarget) ::fchmod(fd, existing.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  Impl& d = *impl_;
  if (d.fd < 0 || d.failed) return false;
  const char* bytes = static_cast<const char*>(data);
  if (d.used + size > kBufferSize) {
    if (!d.Flush()) return false;
    if (size >= kBufferSize) return d.WriteOut(bytes, size);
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
  d.failed = ::ftruncate(d.fd, 0) != 0 || ::lseek(d.fd, 0, SEEK_SET) != 0;
  return !d.failed;
}

bool AtomicFileWriter::Commit() {
  Impl& d = *impl_;
  if (d.fd < 0) return false;
  bool ok = d.Flush() && ::fsync(d.fd) == 0;
  ok = ::close(d.fd) == 0 && ok;
  d.fd = -1;
  ok = ok && ::rename(d.temp.c_str(), d.target.c_str()) == 0;
  if (!ok) {
    d.Discard();
    return false;
  }
  d.temp.clear();
  // Make the rename itself durable; the file is in place either way.
  const std::size_t slash = d.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : d.target.substr(0, slash + 1);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void AtomicFileWriter::Abort() { impl_->Discard(); }
