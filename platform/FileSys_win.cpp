// File-system facts on Windows, through the wide (UTF-16) API. A path with a
// NUL inside is rejected rather than cut short. Failures give false or "".
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/FileSys.h"

namespace {

// Answers questions about paths through file attributes or a briefly opened handle, and reads
// files through FileReader. Paths pass through ToWide first, which refuses an empty one or one
// with a NUL. IdentifyHandle fills a FileIdentity both for IdentifyFile's short-lived handle and
// for the one a FileReader keeps, so the two can be compared. Open has to succeed before Read
// gives anything; handle_ is -1 while the reader is closed, the same value as
// INVALID_HANDLE_VALUE.
bool ToWide(std::u16string_view path, std::wstring& out) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  out.assign(path.begin(), path.end());
  return true;
}

// Windows gives these numbers as 32-bit halves. The high half is widened before the shift, since
// shifting a 32-bit value by 32 is undefined; high 1 and low 5 give 4294967301. The write time
// stays in the system's units of 100 ns.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  id.file = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  id.modified = static_cast<int64_t>((uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                     info.ftLastWriteTime.dwLowDateTime);
  return id;
}

// On failure identity keeps what it held, so callers reset it beforehand if a failure is to show
// as not Known.
bool IdentifyHandle(HANDLE h, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  identity = IdentityOf(info);
  return true;
}

}  // namespace

// FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, so a folder also gets an identity. error
// is written only on failure.
bool IdentifyFile(std::u16string_view path, FileIdentity& identity, std::error_code& error) {
  identity = FileIdentity{};
  std::wstring wide;
  if (!ToWide(path, wide)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // No access asked: this opens whatever sharing the file's users allow.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return false;
  }
  const bool ok = IdentifyHandle(h, identity);
  // GetLastError is read before CloseHandle, which could replace the reason.
  if (!ok) error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
  CloseHandle(h);
  return ok;
}

// Folders give false even with the attribute set, and so does a path whose attributes cannot be
// read.
bool IsReadOnlyFile(std::u16string_view path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool PathIsFile(std::u16string_view path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // Without a reparse point the attributes settle the matter and no handle is needed. With one,
  // such as a symbolic link, they describe the link itself, so the target has to be opened.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  // A link counts only when its target can be reached and is no folder.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok =
      GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(h);
  return ok;
}

// The order matters: device names are recognised by their prefix before the system is asked about
// attributes, and folders are sorted out before PathIsFile, whose false would otherwise turn them
// into Missing.
PathKind KindOfPath(std::u16string_view path, std::error_code& error) {
  error.clear();
  std::wstring wide;
  if (!ToWide(path, wide)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return PathKind::Unknown;
  }
  // Device names (\\.\ and friends) are no files, whatever their attributes say.
  if (wide.rfind(L"\\\\.\\", 0) == 0 || wide.rfind(L"\\\\?\\GLOBALROOT", 0) == 0) return PathKind::Device;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Kept in a variable because it is needed twice and later system calls may overwrite it.
    const DWORD e = GetLastError();
    error = std::error_code(static_cast<int>(e), std::system_category());
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? PathKind::Missing : PathKind::Unknown;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::Device;
  // A link whose target cannot be opened ends here as Missing.
  return PathIsFile(path) ? PathKind::File : PathKind::Missing;
}

std::u16string ResolveLinks(std::u16string_view path) { return std::u16string(path); }

bool DeleteFilePath(std::u16string_view path) {
  std::wstring wide;
  return ToWide(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

std::u16string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // When the path does not fit, the call fills the buffer and returns its full size, so only a
    // smaller n is a whole path. The buffer then doubles, 260 to 520 and so on.
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::u16string();
    if (n < buffer.size()) return std::u16string(buffer.begin(), buffer.begin() + n);
    buffer.resize(buffer.size() * 2);
  }
}

FileReader::~FileReader() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The sharing mode leaves out FILE_SHARE_DELETE, so others can neither delete nor rename the file
// while the reader holds it. A reader can be used again: the earlier handle is closed first.
bool FileReader::Open(std::u16string_view path) {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  error_.clear();
  std::wstring wide;
  if (!ToWide(path, wide)) {
    error_ = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // Folders cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so they fail here.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error_ = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return false;
  }
  // Pipes and consoles are no files; reading them could wait for ever.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    error_ = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  bytesRead_ = 0;
  // Cleared so that nothing of an earlier file remains. If the identity cannot be read, Open still
  // succeeds and Identity() is not Known.
  identity_ = FileIdentity{};
  IdentifyHandle(h, identity_);
  // The handle is kept only after the checks; from here the destructor or the next Open closes it.
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

// Asks the open handle, not the path; a closed reader gives an identity that is not Known.
FileIdentity FileReader::IdentityNow() const {
  FileIdentity now;
  if (handle_ != -1) IdentifyHandle(reinterpret_cast<HANDLE>(handle_), now);
  return now;
}

std::ptrdiff_t FileReader::Read(char* data, std::size_t size) {
  if (handle_ == -1) return -1;
  // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB: a size of 3 GiB is cut to
  // that. Callers go on until 0.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), data, want, &got, nullptr)) {
    error_ = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return -1;
  }
  // At the end of the file ReadFile succeeds with got at 0, which is returned as the end mark.
  bytesRead_ += got;
  return static_cast<std::ptrdiff_t>(got);
}
