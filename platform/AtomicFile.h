// Writing a file so that it is either replaced whole or not at all: the bytes
// go to a temporary file beside the target, which Commit flushes, syncs,
// closes and renames over the target in one step. A writer that is destroyed
// without a successful Commit removes its temporary file.
//
// Each writer has a temporary file of its own (on Linux an unnamed one that
// gets a name only for the rename, so that even a killed process leaves
// nothing behind); opening one removes the leftovers of dead runs in the same
// folder. The replaced file's permission bits (and owner, where the process
// may set it) are carried over.
//
// On POSIX systems the writer keeps the file it replaces open while it
// writes (to drop that file's cached pages behind the writing), and a Commit
// that replaced it closes that last descriptor on a detached thread of its
// own: the file system frees the replaced file's blocks at that close, which
// for a large file takes a while that the caller need not wait for. The
// thread does nothing but that close; it touches no other state and may
// outlive the writer. It is not joined at exit on purpose: the end of the
// process closes the descriptor anyway, and a thread joined from a static
// destructor would hang a forked child that exits. On Windows the rename
// replaces the file on the caller's thread, and no thread is started.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <string>
#include <system_error>

#include "platform/FileIdentity.h"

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
  // The system's reason for the first failure (empty while all went well).
  std::error_code Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The reason of the last failed Open or Commit on this thread, for callers
// that only see a save's true or false (SaveTempFile, SaveTextFile).
std::error_code LastSaveError();

// While one lives, every save on this thread puts its file in place only
// if the file at path is still the one identity describes, taken again just
// before the rename: a conversion never replaces a newer file that another
// program put in the selection's place, nor stands for a selection that
// changed. A save refused so fails with FileChangedError().
namespace atomic_file_os {
struct GuardWalk;
}

class SaveOnlyIfUnchanged {
 public:
  SaveOnlyIfUnchanged(std::u16string_view path, const FileIdentity& identity);
  ~SaveOnlyIfUnchanged();
  SaveOnlyIfUnchanged(const SaveOnlyIfUnchanged&) = delete;
  SaveOnlyIfUnchanged& operator=(const SaveOnlyIfUnchanged&) = delete;

 private:
  friend struct atomic_file_os::GuardWalk;
  std::u16string path_;
  FileIdentity identity_;
  SaveOnlyIfUnchanged* outer_;
};
std::error_code FileChangedError();

// Files a command line named (a tool's INPUT and OUTPUT): never removed as
// leftovers of a save, whatever their names, for the rest of the process.
void ProtectNamedFile(std::u16string_view path);
// Removes the provable leftovers of dead runs' saves beside path: files of
// the temporary files' name pattern whose run no longer exists, that are
// regular files and no file ProtectNamedFile named. Saves do it in their
// target's folder; a run that reads a file may do it in that file's folder.
void RemoveSaveLeftovers(std::u16string_view path);
