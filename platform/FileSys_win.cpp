// File-system facts on Windows, through the wide (UTF-16) API. A path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/FileSys.h"

namespace {

bool ToWide(std::u16string_view path, std::wstring& out) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  out.assign(path.begin(), path.end());
  return true;
}

}  // namespace

bool PathIsFile(std::u16string_view path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  // A link counts only when its target can be reached and is no folder.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(h);
  return ok;
}

bool DeleteFilePath(std::u16string_view path) {
  std::wstring wide;
  return ToWide(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

std::u16string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::u16string();
    if (n < buffer.size()) return std::u16string(buffer.begin(), buffer.begin() + n);
    buffer.resize(buffer.size() * 2);
  }
}

bool ReadWholeFile(std::u16string_view path, FileBytes& out) {
  out.data.reset();
  out.size = 0;
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  // Folders cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so they fail here.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX - 1) {
    CloseHandle(h);
    return false;
  }
  const std::size_t total = static_cast<std::size_t>(size.QuadPart);
  std::unique_ptr<char[], FileBytes::Release> data(static_cast<char*>(std::malloc(total + 1)));
  if (data == nullptr) {
    CloseHandle(h);
    return false;
  }
  std::size_t done = 0;
  while (done < total) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(total - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(h, data.get() + done, want, &got, nullptr)) {
      CloseHandle(h);
      return false;
    }
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  CloseHandle(h);
  out.data = std::move(data);
  out.size = done;
  return true;
}
