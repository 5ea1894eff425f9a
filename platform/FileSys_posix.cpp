// File-system facts on POSIX systems. Paths travel as UTF-8; a path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <fcntl.h>
#include <sys/mman.h>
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

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A buffer for free(); from 4 MB on aligned to and advised for huge pages.
char* AllocateBytes(std::size_t size) {
  if (size < 2 * kHugePage) return static_cast<char*>(std::malloc(size));
  const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
  if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(p);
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
  std::unique_ptr<char[], FileBytes::Release> data(AllocateBytes(capacity));
  std::size_t size = 0;
  for (;;) {
    if (data == nullptr) break;
    if (size == capacity) {
      capacity *= 2;
      std::unique_ptr<char[], FileBytes::Release> bigger(AllocateBytes(capacity));
      if (bigger != nullptr) std::memcpy(bigger.get(), data.get(), size);
      data = std::move(bigger);
      continue;
    }
    const ssize_t n = ::read(fd, data.get() + size, capacity - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      data.reset();
      break;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (data == nullptr) return false;
  out.data = std::move(data);
  out.size = size;
  return true;
}
