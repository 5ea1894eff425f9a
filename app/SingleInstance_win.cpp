// The folder's lock as a named mutex, and the first copy's window found by
// its caption and the folder its program runs from.
#include <windows.h>

#include <algorithm>
#include <string>

#include "app/SingleInstance.h"
#include "platform/FileSys.h"

namespace {

std::wstring Upper(std::u16string_view s) {
  std::wstring w(s.begin(), s.end());
  if (!w.empty()) CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
  return w;
}

// The folder of the program that owns window, upper case; "" when the
// system will not tell.
std::wstring ProgramFolderOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  std::wstring path(32768, L'\0');
  DWORD n = static_cast<DWORD>(path.size());
  const bool known = QueryFullProcessImageNameW(process, 0, path.data(), &n);
  CloseHandle(process);
  if (!known) return L"";
  return Upper(DirectoryOf(std::u16string(path.begin(), path.begin() + n)));
}

struct Search {
  std::wstring folder;
  std::wstring caption;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  std::wstring text(s->caption.size() + 2, L'\0');  // room to tell a longer caption apart
  text.resize(static_cast<std::size_t>(
      std::max(GetWindowTextW(window, text.data(), static_cast<int>(text.size())), 0)));
  if (text != s->caption || ProgramFolderOf(window) != s->folder) return TRUE;
  s->found = window;
  return FALSE;
}

}  // namespace

bool ClaimProgramFolder(std::u16string_view folder) {
  const std::wstring upper = Upper(folder);
  const std::u16string name = InstanceLockName(std::u16string(upper.begin(), upper.end()));
  // Never closed: the claim lasts as long as the process.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, std::wstring(name.begin(), name.end()).c_str());
  const DWORD error = GetLastError();
  if (!mutex) return error != ERROR_ACCESS_DENIED;  // no lock to be had at all: run rather than not
  return error != ERROR_ALREADY_EXISTS;
}

void BringForward(std::u16string_view folder, std::u16string_view caption) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    Search s{Upper(folder), std::wstring(caption.begin(), caption.end())};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
      // Asynchronous: a first copy busy converting must not hold this one up.
      if (IsIconic(s.found)) ShowWindowAsync(s.found, SW_RESTORE);
      SetForegroundWindow(s.found);
      return;
    }
    Sleep(100);
  }
}
