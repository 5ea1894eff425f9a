// File-system facts on POSIX systems. Paths travel as UTF-8; a path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "platform/FileSys.h"

namespace {

// Answers questions about paths and reads files through stat, readlink and open. Paths pass
// through ToNative first, and an empty one or one with a NUL never reaches the system. IdentityOf
// turns a stat result into a FileIdentity both for a path and for an open descriptor, so the two
// can be compared. FileReader holds one descriptor in handle_: Open has to succeed before Read
// gives anything, and a handle_ of -1 marks a closed reader.
bool ToNative(std::u16string_view path, std::string& out) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  out = NativePath(path);
  return true;
}

// The write time becomes nanoseconds in one number: 5 s and 7 ns give 5000000007. The cast comes
// before the multiplication so that it is done in 64 bits.
FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.file = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace

// identity is reset first, so after a failure it is not Known and CompareFiles reports kFileGone.
// error is written only on failure; go by the return value.
bool IdentifyFile(std::u16string_view path, FileIdentity& identity, std::error_code& error) {
  identity = FileIdentity{};
  std::string native;
  if (!ToNative(path, native)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  identity = IdentityOf(st);
  return true;
}

// A path that cannot be looked up, or that names anything but a regular file, gives false.
bool IsReadOnlyFile(std::u16string_view path) {
  std::string native;
  struct stat st;
  if (!ToNative(path, native) || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The superuser may write anything: the permission bits still say what
  // the file's owner meant.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(native.c_str(), W_OK) != 0;
}

// Wider than PathKind::File: whatever exists and is no folder counts, a FIFO or device too.
bool PathIsFile(std::u16string_view path) {
  std::string native;
  struct stat st;
  return ToNative(path, native) && ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

PathKind KindOfPath(std::u16string_view path, std::error_code& error) {
  error.clear();
  std::string native;
  if (!ToNative(path, native)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return PathKind::Unknown;
  }
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    error = std::error_code(errno, std::generic_category());
    // ENOTDIR arises when a middle part of the path is no folder, as in "a.txt/b", so nothing can
    // be there. Other reasons, such as a folder that may not be searched, leave the question open.
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
  }
  if (S_ISREG(st.st_mode)) return PathKind::File;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  if (S_ISFIFO(st.st_mode)) return PathKind::Fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::Device;
  if (S_ISSOCK(st.st_mode)) return PathKind::Socket;
  return PathKind::Unknown;
}

std::u16string ResolveLinks(std::u16string_view path) {
  std::string native;
  struct stat st;
  if (!ToNative(path, native) || ::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    return std::u16string(path);
  }
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.c_str(), nullptr), &std::free);
  if (real) return Utf8ToUtf16(real.get());
  // A link to nothing yet: the name it leads to, one link at a time (as
  // many as the system follows in one path).
  std::string at = native;
  for (int hop = 0; hop < 40; ++hop) {
    std::string next(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), next.data(), next.size());
    // readlink cuts a long target without an error, so a completely filled buffer may hold only
    // part of it and is not used.
    if (n < 0 || static_cast<std::size_t>(n) >= next.size()) return std::u16string(path);
    next.resize(static_cast<std::size_t>(n));
    if (next.empty()) return std::u16string(path);
    if (next[0] != '/') {
      // A relative target counts from the link's own folder: "/a/link" leading to "b" gives
      // "/a/b". When the link's path has no slash, the target stays relative to the working
      // directory.
      const std::size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = std::move(next);
    // ENOENT means the chain ends at a name where nothing is yet, which is the answer. Any other
    // error gives back the path as it came.
    if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT ? Utf8ToUtf16(at) : std::u16string(path);
    if (!S_ISLNK(st.st_mode)) break;
  }
  return std::u16string(path);
}

// unlink removes the name itself: for a symbolic link the link goes and its target stays.
bool DeleteFilePath(std::u16string_view path) {
  std::string native;
  return ToNative(path, native) && ::unlink(native.c_str()) == 0;
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::u16string();
    // A full buffer may mean a shortened path, so only a shorter result is accepted; otherwise the
    // buffer doubles, 256 to 512 and so on.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return Utf8ToUtf16(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

FileReader::~FileReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// A reader can be used again: the earlier file is closed first, and a failed Open leaves the
// reader closed.
bool FileReader::Open(std::u16string_view path) {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
  error_.clear();
  std::string native;
  if (!ToNative(path, native)) {
    error_ = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the kind is
  // checked on the open descriptor, so nothing can be swapped in between.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_ = std::error_code(errno, std::generic_category());
    return false;
  }
  struct stat st;
  bytesRead_ = 0;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                 : std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  // From here the destructor or the next Open closes the descriptor; the failure path above has to
  // close it itself.
  handle_ = fd;
  identity_ = IdentityOf(st);
  return true;
}

// Asks the descriptor, not the path, so it still describes the file being read after the name was
// given to another.
FileIdentity FileReader::IdentityNow() const {
  struct stat st;
  if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &st) != 0) return {};
  return IdentityOf(st);
}

// May return fewer bytes than asked before the end; only 0 marks the end. A read interrupted by a
// signal is tried again and not reported.
std::ptrdiff_t FileReader::Read(char* data, std::size_t size) {
  if (handle_ < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), data, size);
    if (n >= 0) {
      bytesRead_ += n;
      return n;
    }
    if (errno != EINTR) {
      error_ = std::error_code(errno, std::generic_category());
      return -1;
    }
  }
}
