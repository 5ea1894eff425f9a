// Internals the POSIX and Windows atomic writers share.
//
// A temporary file is named "<target name>.r318-<process id>-<serial>.tmp"
// in the target's folder, so that no two runs share one and a later save in
// that folder can tell the leftovers of runs that no longer live (killed
// before they could clean up) and remove them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace atomic_file_detail {

std::u16string TempName(std::u16string_view fileName, uint32_t pid, uint32_t serial);
// True, with the process id, for a name TempName makes.
bool ParseTempName(std::u16string_view name, uint32_t& pid);

// This process's temporary files in use, by full path: a leftover of this
// process is one that is not in use.
void MarkLive(const std::u16string& path, bool live);
bool IsLive(const std::u16string& path);

void SetLastSaveError(std::error_code error);

}  // namespace atomic_file_detail
