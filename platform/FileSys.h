// File-system facts the program needs: existence, deletion, the executable's
// path. Paths are UTF-16; on POSIX systems they are passed on as UTF-8.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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

// The whole content of a file, read with one call. The buffer comes from
// malloc (large ones aligned for huge pages, which spare the system a page
// fault per 4 KB).
struct FileBytes {
  struct Release {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Release> data;
  std::size_t size = 0;
};
// Reads the file named by path; false (out emptied) when it cannot be opened
// or read, or names a folder.
bool ReadWholeFile(std::u16string_view path, FileBytes& out);
