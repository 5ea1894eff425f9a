// Atomic replacement of a file on Windows: a temporary file created beside
// the target (CREATE_NEW, a name made of the target, the process id and a
// counter), buffered writes, then FlushFileBuffers, close and MoveFileExW
// over the target. Every failure closes and removes the temporary file;
// Commit reports it.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 18;
constexpr int kNameAttempts = 100;

std::atomic<unsigned> gTempCounter{0};

bool WriteAll(HANDLE h, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

struct AtomicFileWriter::Impl {
  std::wstring target;
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t used = 0;

  bool Flush() {
    if (!failed && used > 0 && !WriteAll(file, buffer.get(), used)) failed = true;
    used = 0;
    return !failed;
  }

  void Discard() {
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
    if (!temp.empty()) {
      DeleteFileW(temp.c_str());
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
  d.target.assign(path.begin(), path.end());
  const std::wstring stem = d.target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::wstring name = stem + std::to_wstring(gTempCounter++) + L".tmp";
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      d.file = h;
      d.temp = std::move(name);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  Impl& d = *impl_;
  if (d.file == INVALID_HANDLE_VALUE || d.failed) return false;
  const char* bytes = static_cast<const char*>(data);
  if (d.used + size > kBufferSize) {
    if (!d.Flush()) return false;
    if (size >= kBufferSize) {
      if (!WriteAll(d.file, bytes, size)) d.failed = true;
      return !d.failed;
    }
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
  d.failed = !SetFilePointerEx(d.file, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(d.file);
  return !d.failed;
}

bool AtomicFileWriter::Commit() {
  Impl& d = *impl_;
  if (d.file == INVALID_HANDLE_VALUE) return false;
  bool ok = d.Flush() && FlushFileBuffers(d.file);
  ok = CloseHandle(d.file) && ok;
  d.file = INVALID_HANDLE_VALUE;
  ok = ok && MoveFileExW(d.temp.c_str(), d.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    d.Discard();
    return false;
  }
  d.temp.clear();
  return true;
}

void AtomicFileWriter::Abort() { impl_->Discard(); }
