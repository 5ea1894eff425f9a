// What both platforms' atomic writers share: the seam, the temporary files'
// names, and the error of the last failed save.
#include <atomic>
#include <charconv>
#include <mutex>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileDetail.h"
#include "platform/AtomicFileSeam.h"

namespace {

std::atomic<atomic_file_seam::FailHook> gHook{nullptr};
thread_local std::error_code gLastError;

std::mutex gLiveMutex;
std::set<std::u16string>& LiveNames() {
  static std::set<std::u16string> names;
  return names;
}

}  // namespace

namespace atomic_file_seam {

void SetFailHook(FailHook hook) { gHook = hook; }

int Fail(Step step) {
  const FailHook hook = gHook.load();
  return hook ? hook(step) : 0;
}

}  // namespace atomic_file_seam

std::error_code LastSaveError() { return gLastError; }

namespace atomic_file_detail {

void SetLastSaveError(std::error_code error) { gLastError = error; }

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
  const std::size_t tag = name.rfind(kTag);
  if (tag == std::u16string_view::npos || tag == 0) return false;
  std::u16string_view rest = name.substr(tag + kTag.size());
  const std::size_t dash = rest.find(u'-');
  if (dash == std::u16string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  uint64_t value = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    if (i == dash) continue;
    if (c < u'0' || c > u'9') return false;
    if (i < dash) {
      value = value * 10 + static_cast<uint64_t>(c - u'0');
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

}  // namespace atomic_file_detail
