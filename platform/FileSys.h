// File-system facts the program needs: existence, deletion, what kind of
// thing a path names, the executable's path. Paths are UTF-16; on POSIX
// systems they are passed on as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileIdentity.h"

// What a path names, symbolic links followed.
enum class PathKind {
  Missing,  // nothing there (or a link whose target is missing)
  File,     // a regular file
  Folder,
  Fifo,
  Device,  // a character or block device
  Socket,
  Unknown,  // there, but its kind could not be told (error says why)
};

// Tells what path names without opening it. error holds the system's reason
// for Missing and Unknown.
PathKind KindOfPath(std::u16string_view path, std::error_code& error);
// "a folder", "a FIFO", ... for messages.
const char* DescribePathKind(PathKind kind);

// The file a symbolic link leads to (links resolved all the way), so that
// replacing it keeps the link; for a link to a name where nothing is yet,
// that name; path itself when it is no link or cannot be resolved (a loop).
std::u16string ResolveLinks(std::u16string_view path);

// True when path names a file marked read-only: on Windows its read-only
// attribute; elsewhere a file with no write permission for anyone, or one
// this process may not write (links followed).
bool IsReadOnlyFile(std::u16string_view path);

// True when path names a file (not a folder); a link counts if its target
// can be reached.
bool PathIsFile(std::u16string_view path);
// Deletes the file; false when that did not go through.
bool DeleteFilePath(std::u16string_view path);
// Full path of the running executable.
std::u16string ExecutablePath();
// The directory part of path, trailing separator included ("" when none).
std::u16string DirectoryOf(std::u16string_view path);
// path with its extension (after the last '.' of the file name) replaced by ext
// (which includes the dot); appended when there is none.
std::u16string ChangeExtension(std::u16string_view path, std::u16string_view ext);
// Converts between the native path form and UTF-16.
std::string NativePath(std::u16string_view path);  // UTF-8 on POSIX

// A file read from front to back in pieces.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens the regular file named by path; false when it cannot be opened or
  // names anything else (a folder, FIFO, device or socket is refused without
  // waiting on it). Error() then says why.
  bool Open(std::u16string_view path);
  // Reads up to size bytes into data: how many were read, 0 at the end of
  // the file, -1 when reading failed.
  std::ptrdiff_t Read(char* data, std::size_t size);
  // The system's reason for the last failed Open or Read.
  std::error_code Error() const { return error_; }
  // The open file as it was when it was opened.
  const FileIdentity& Identity() const { return identity_; }
  // The open file as it is now (not Known when that cannot be told).
  FileIdentity IdentityNow() const;
  // The bytes Read has handed out.
  int64_t BytesRead() const { return bytesRead_; }

 private:
  std::intptr_t handle_ = -1;  // the descriptor or handle; -1 when closed
  std::error_code error_;
  FileIdentity identity_;
  int64_t bytesRead_ = 0;
};
