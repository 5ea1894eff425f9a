// Writing a file so that it is either replaced whole or not at all: the bytes
// go to a temporary file beside the target, which Commit flushes, closes and
// renames over the target. A writer that is destroyed without a successful
// Commit removes its temporary file.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class AtomicFileWriter {
 public:
  AtomicFileWriter();
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file beside path; false when that is impossible
  // (missing folder, no access).
  bool Open(std::u16string_view path);
  // Appends bytes (buffered); false once any write has failed.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Drops everything written so far and starts the temporary file again.
  bool Rewind();
  // Flushes, closes and renames over the target; true only when all of it
  // went through. After a failure the temporary file is gone.
  bool Commit();
  // Closes and removes the temporary file.
  void Abort();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
