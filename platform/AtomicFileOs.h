// The atomic writer's OS part: the temporary file that AtomicFile_posix.cpp
// and AtomicFile_win.cpp each supply to the shared AtomicFile.cpp, which
// buffers, keeps the first failure and orders the steps of a save; and what
// the shared part gives them in return.
//
// A temporary file is named "<target name>.r318-<process id>-<serial>.tmp"
// in the target's folder, so that no two runs share one and a later save in
// that folder can tell the leftovers of runs that no longer live (killed
// before they could clean up) and remove them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/AtomicFileSeam.h"
#include "platform/FileIdentity.h"

namespace atomic_file_os {

// ---- supplied by each OS's part. A failure returns false (or no file)
// with the system's reason in error: an errno value in the generic category
// on POSIX systems, a Win32 error code in the system category on Windows.

// An open temporary file beside its target. Destroying one that was not
// committed closes and removes it.
struct TempFile;
struct TempFileDelete {
  void operator()(TempFile* file) const;
};
using TempFilePtr = std::unique_ptr<TempFile, TempFileDelete>;

// The reason given for a path that names no file (empty, or holding a NUL).
std::error_code InvalidPathError();
// Creates the temporary file for target (a regular file or none yet) after
// removing the leftovers of dead runs in its folder. On POSIX systems it
// takes the target's permission bits and, where the process may, its owner.
TempFilePtr Create(std::u16string_view target, std::error_code& error);
// Writes all of data; step is the save's step the seam sees.
bool Write(TempFile& file, const char* data, std::size_t size, atomic_file_seam::Step step,
           std::error_code& error);
// Empties the file, to be written again from its start.
bool Truncate(TempFile& file, std::error_code& error);
// Syncs and closes the file and renames it over the target; just before
// the rename, GuardsHold must.
bool Commit(TempFile& file, std::error_code& error);
// Removes the leftovers of dead runs in the folder of path (see
// RemoveSaveLeftovers): names ParseTempName takes, of runs that no longer
// exist (or this process's own not in use), regular files (no links), and
// none that IsProtected.
void RemoveLeftovers(std::u16string_view path);

// ---- supplied by the shared part.

std::u16string TempName(std::u16string_view fileName, uint32_t pid, uint32_t serial);
// True, with the process id, for a name TempName makes.
bool ParseTempName(std::u16string_view name, uint32_t& pid);

// This process's temporary files in use, by full path: a leftover of this
// process is one that is not in use.
void MarkLive(const std::u16string& path, bool live);
bool IsLive(const std::u16string& path);

// Whether the files of this thread's SaveOnlyIfUnchanged are still as they
// were; else false with FileChangedError.
bool GuardsHold(std::error_code& error);
// Whether a file is one ProtectNamedFile named.
bool IsProtected(const FileIdentity& identity);

}  // namespace atomic_file_os
