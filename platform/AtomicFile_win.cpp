// Atomic replacement of a file on Windows: a temporary file of this run's
// own beside the target (CREATE_NEW, a name no other run uses), buffered
// writes, then FlushFileBuffers, close and MoveFileExW over the target.
// Every failure closes and removes the temporary file; Commit reports it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileDetail.h"
#include "platform/AtomicFileSeam.h"

namespace {

using atomic_file_seam::Step;

constexpr std::size_t kBufferSize = 1 << 18;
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
void RemoveLeftovers(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*.r318-*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const uint32_t self = GetCurrentProcessId();
  do {
    uint32_t pid = 0;
    if (!atomic_file_detail::ParseTempName(FromWide(found.cFileName), pid)) continue;
    const std::wstring path = folder + found.cFileName;
    const bool stale = pid == self ? !atomic_file_detail::IsLive(FromWide(path)) : ProcessIsGone(pid);
    if (stale) StepFails(Step::Remove, [&] { return DeleteFileW(path.c_str()) != 0; });
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

struct AtomicFileWriter::Impl {
  std::wstring target;
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
  std::error_code error;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t used = 0;

  void Fail() {
    failed = true;
    if (!error) error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    atomic_file_detail::SetLastSaveError(error);
  }

  bool WriteOut(const char* data, std::size_t size, Step step) {
    if (failed || size == 0) return !failed;
    if (!WriteAll(file, data, size, step)) Fail();
    return !failed;
  }

  bool Flush() {
    const std::size_t size = used;
    used = 0;
    return WriteOut(buffer.get(), size, Step::Flush);
  }

  bool Create() {
    const std::wstring stem = target + L".r318-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::wstring name = stem + std::to_wstring(gTempCounter++) + L".tmp";
      atomic_file_detail::MarkLive(FromWide(name), true);
      HANDLE h =
          CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        file = h;
        temp = std::move(name);
        return true;
      }
      const DWORD e = GetLastError();
      atomic_file_detail::MarkLive(FromWide(name), false);
      if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
        SetLastError(e);
        return false;
      }
    }
    return false;
  }

  void Discard() {
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
    if (!temp.empty()) {
      StepFails(Step::Remove, [&] { return DeleteFileW(temp.c_str()) != 0; });
      atomic_file_detail::MarkLive(FromWide(temp), false);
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
  d.error.clear();
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    d.Fail();
    return false;
  }
  d.target = ToWide(path);
  const DWORD attributes = GetFileAttributesW(d.target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    // A folder or device is never replaced by a file.
    SetLastError(ERROR_ACCESS_DENIED);
    d.Fail();
    return false;
  }
  RemoveLeftovers(d.target.substr(0, NameStart(d.target)));
  if (StepFails(Step::Create, [&] { return d.Create(); })) {
    d.Fail();
    return false;
  }
  return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  Impl& d = *impl_;
  if (d.file == INVALID_HANDLE_VALUE || d.failed) return false;
  const char* bytes = static_cast<const char*>(data);
  if (d.used + size > kBufferSize) {
    const std::size_t pending = d.used;
    d.used = 0;
    if (!d.WriteOut(d.buffer.get(), pending, Step::Write)) return false;
    if (size >= kBufferSize) return d.WriteOut(bytes, size, Step::Write);
  }
  std::memcpy(d.buffer.get() + d.used, bytes, size);
  d.used += size;
  return true;
}

bool AtomicFileWriter::Rewind() {
  Impl& d = *impl_;
  if (d.file == INVALID_HANDLE_VALUE) return false;
  d.used = 0;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(d.file, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(d.file)) d.Fail();
  return !d.failed;
}

bool AtomicFileWriter::Commit() {
  Impl& d = *impl_;
  if (d.file == INVALID_HANDLE_VALUE) return false;
  bool ok = d.Flush();
  if (ok && StepFails(Step::Sync, [&] { return FlushFileBuffers(d.file) != 0; })) {
    d.Fail();
    ok = false;
  }
  if (ok) {
    CloseHandle(d.file);
    d.file = INVALID_HANDLE_VALUE;
  }
  if (ok && StepFails(Step::Rename, [&] {
        return MoveFileExW(d.temp.c_str(), d.target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    d.Fail();
    ok = false;
  }
  if (!ok) {
    d.Discard();
    return false;
  }
  atomic_file_detail::MarkLive(FromWide(d.temp), false);
  d.temp.clear();
  return true;
}

void AtomicFileWriter::Abort() { impl_->Discard(); }

std::error_code AtomicFileWriter::Error() const { return impl_->error; }
