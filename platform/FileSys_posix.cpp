// File-system facts on POSIX systems. Paths travel as UTF-8; a path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool ReadWholeFile(std::u16string_view path, FileBytes& out) {
  out.data.reset();
  out.size = 0;
  std::string native;
  if (!ToNative(path, native)) return false;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The size from fstat is a hint: files that grow or report 0 (pipes,
  // /proc) are read to their end all the same.
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      const std::size_t grown = capacity * 2;
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      std::copy(data.get(), data.get() + size, bigger.get());
      data = std::move(bigger);
      capacity = grown;
    }
    const ssize_t n = ::read(fd, data.get() + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.data = std::move(data);
  out.size = size;
  return true;
}
