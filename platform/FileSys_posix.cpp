// File-system facts on POSIX systems. Paths travel as UTF-8; a path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <fcntl.h>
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

bool ToNative(std::u16string_view path, std::string& out) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  out = NativePath(path);
  return true;
}

}  // namespace

bool PathIsFile(std::u16string_view path) {
  std::string native;
  struct stat st;
  return ToNative(path, native) && ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFilePath(std::u16string_view path) {
  std::string native;
  return ToNative(path, native) && ::unlink(native.c_str()) == 0;
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::u16string();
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

bool FileReader::Open(std::u16string_view path) {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
  std::string native;
  if (!ToNative(path, native)) return false;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  handle_ = fd;
  return true;
}

std::ptrdiff_t FileReader::Read(char* data, std::size_t size) {
  if (handle_ < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), data, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}
