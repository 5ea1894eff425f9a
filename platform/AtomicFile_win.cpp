// The atomic writer's temporary file on Windows (AtomicFileOs.h): a file of
// this run's own beside the target (CREATE_NEW, a name no other run uses);
// committing is FlushFileBuffers, close and MoveFileExW over the target.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "platform/AtomicFileOs.h"
#include "platform/AtomicFileSeam.h"
#include "platform/Interrupt.h"

namespace {

using atomic_file_seam::Step;

constexpr int kNameAttempts = 100;

std::atomic<unsigned> gTempCounter{0};

// Runs one step of the save unless the seam fails it; true when the step
// failed, with the thread's last error saying why.
template <class Call>
bool StepFails(Step step, Call call) {
  if (const int e = atomic_file_seam::Fail(step)) {
    SetLastError(static_cast<DWORD>(e));
    return true;
  }
  return !call();
}

bool WriteAll(HANDLE h, const char* data, std::size_t size, Step step) {
  return !StepFails(step, [&] {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
      if (written == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
      }
      data += written;
      size -= written;
    }
    return true;
  });
}

// The system's reason for the failure the thread's last error describes.
std::error_code LastError() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

std::wstring ToWide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
std::u16string FromWide(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

std::size_t NameStart(const std::wstring& path) {
  const std::size_t sep = path.find_last_of(L"\\/:");
  return sep == std::wstring::npos ? 0 : sep + 1;
}

bool ProcessIsGone(uint32_t pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (h == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool gone = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  CloseHandle(h);
  return gone;
}

// Removes the temporary files of runs that died before cleaning up (and of
// this process's own failed removals).
void RemoveLeftoversIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*.r318-*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const uint32_t self = GetCurrentProcessId();
  do {
    uint32_t pid = 0;
    if (!atomic_file_os::ParseTempName(FromWide(found.cFileName), pid)) continue;
    // A save makes plain files; a folder or link of that name is someone's own.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    const std::wstring path = folder + found.cFileName;
    const bool stale = pid == self ? !atomic_file_os::IsLive(FromWide(path)) : ProcessIsGone(pid);
    if (!stale) continue;
    FileIdentity identity;
    std::error_code error;
    if (!IdentifyFile(FromWide(path), identity, error) || atomic_file_os::IsProtected(identity)) continue;
    StepFails(Step::Remove, [&] { return DeleteFileW(path.c_str()) != 0; });
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

struct atomic_file_os::TempFile {
  std::wstring target;
  std::wstring temp;  // the file's name; empty once it is in place
  HANDLE handle = INVALID_HANDLE_VALUE;

  ~TempFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!temp.empty()) {
      StepFails(Step::Remove, [&] { return DeleteFileW(temp.c_str()) != 0; });
      atomic_file_os::MarkLive(FromWide(temp), false);
    }
  }

  bool Open() {
    const std::u16string stem = FromWide(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::wstring name = ToWide(atomic_file_os::TempName(stem, GetCurrentProcessId(), gTempCounter++));
      atomic_file_os::MarkLive(FromWide(name), true);
      HANDLE h =
          CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        handle = h;
        temp = std::move(name);
        return true;
      }
      const DWORD e = GetLastError();
      atomic_file_os::MarkLive(FromWide(name), false);
      if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
        SetLastError(e);
        return false;
      }
    }
    return false;
  }
};

// The temporary file renamed over the target. While another process (a
// second run replacing the same file, a virus scanner, an indexer) holds the
// target for a moment, the rename is refused as access denied or a sharing
// violation: it is tried again for about half a second before that counts.
bool ReplaceTarget(const atomic_file_os::TempFile& file) {
  constexpr int kTries = 10;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(file.temp.c_str(), file.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kTries) {
      SetLastError(error);
      return false;
    }
    Sleep(50);
  }
}

namespace atomic_file_os {

void TempFileDelete::operator()(TempFile* file) const { delete file; }

void RemoveLeftovers(std::u16string_view path) {
  const std::wstring wide = ToWide(path);
  RemoveLeftoversIn(wide.substr(0, NameStart(wide)));
}

std::error_code InvalidPathError() { return std::error_code(ERROR_INVALID_NAME, std::system_category()); }

TempFilePtr Create(std::u16string_view target, std::error_code& error) {
  TempFilePtr file(new TempFile);
  file->target = ToWide(target);
  const DWORD attributes = GetFileAttributesW(file->target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    // A folder or device is never replaced by a file.
    error = std::error_code(ERROR_ACCESS_DENIED, std::system_category());
    return nullptr;
  }
  RemoveLeftoversIn(file->target.substr(0, NameStart(file->target)));
  if (StepFails(Step::Create, [&] { return file->Open(); })) {
    error = LastError();
    return nullptr;
  }
  return file;
}

bool Write(TempFile& file, const char* data, std::size_t size, Step step, std::error_code& error) {
  if (WriteAll(file.handle, data, size, step)) return true;
  error = LastError();
  return false;
}

bool Truncate(TempFile& file, std::error_code& error) {
  LARGE_INTEGER zero{};
  if (SetFilePointerEx(file.handle, zero, nullptr, FILE_BEGIN) && SetEndOfFile(file.handle)) return true;
  error = LastError();
  return false;
}

bool Commit(TempFile& file, std::error_code& error) {
  if (StepFails(Step::Sync, [&] { return FlushFileBuffers(file.handle) != 0; })) {
    error = LastError();
    return false;
  }
  CloseHandle(file.handle);
  file.handle = INVALID_HANDLE_VALUE;
  // From here on the file may be in place: a second interrupt must not end
  // the run before it says so.
  HoldInterrupts();
  if (!GuardsHold(error)) {
    ReleaseInterrupts();
    return false;
  }
  if (StepFails(Step::Rename, [&] { return ReplaceTarget(file); })) {
    error = LastError();
    ReleaseInterrupts();
    return false;
  }
  atomic_file_os::MarkLive(FromWide(file.temp), false);
  file.temp.clear();
  return true;
}

}  // namespace atomic_file_os
