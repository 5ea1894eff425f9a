// Checks the version a Windows program carries against the project's version:
// the version resource's fixed numbers and its FileVersion / ProductVersion
// strings, and (with --manifest) the manifest's own assembly version.
//
//   r318_version_check <program.exe> <major.minor.patch> [--manifest]
//
// Prints each mismatch and exits 1 if there is one, 2 on a bad command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Fail raises this and wmain turns it into the exit code. CheckResource and CheckManifest return
// nothing, so a check that bypasses Fail would leave the exit code at 0.
int failures = 0;

void Fail(const std::wstring& what) {
  std::wprintf(L"FAIL %ls\n", what.c_str());
  ++failures;
}

// One string of the resource's first translation, empty when absent.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  struct Translation {
    WORD language, codePage;
  };
  // VerQueryValueW hands back a pointer into the info block, so nothing is freed here and the
  // caller's vector has to outlive the reads.
  Translation* translations = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &size) ||
      size < sizeof(Translation)) {
    return L"";
  }
  wchar_t path[128];
  // The block name is the language and code page as four hex digits each: 0x0411 and 0x04b0 give
  // \StringFileInfo\041104b0\FileVersion. Without the zero padding the lookup would miss.
  std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
                translations[0].codePage, name);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &size) || !value) return L"";
  return value;
}

void CheckResource(const std::wstring& exe, const int want[3], const std::wstring& quad) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
  if (size == 0) {
    Fail(L"no version resource in " + exe);
    return;
  }
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(exe.c_str(), 0, size, info.data())) {
    Fail(L"cannot read the version resource");
    return;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed) {
    Fail(L"no fixed version numbers");
    return;
  }
  // MAKELONG takes the low word first. For 1.2.3 this gives 0x00010002 and 0x00030000, so the
  // fourth number has to be 0, which matches the ".0" that wmain appends for the string checks.
  const DWORD wantMs = MAKELONG(want[1], want[0]), wantLs = MAKELONG(0, want[2]);
  if (fixed->dwFileVersionMS != wantMs || fixed->dwFileVersionLS != wantLs) {
    Fail(L"FILEVERSION " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
         std::to_wstring(HIWORD(fixed->dwFileVersionLS)));
  }
  if (fixed->dwProductVersionMS != wantMs || fixed->dwProductVersionLS != wantLs) Fail(L"PRODUCTVERSION");
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    const std::wstring got = VersionString(info, name);
    if (got != quad) Fail(std::wstring(name) + L" reads '" + got + L"'");
  }
}

void CheckManifest(const std::wstring& exe, const std::wstring& quad) {
  // Mapped as a data file, the program is neither started nor are its imports resolved; its
  // resources can still be read.
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    Fail(L"cannot load " + exe);
    return;
  }
  HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (!bytes) {
    Fail(L"no manifest");
  } else {
    // Resource data carries no terminating zero, so the length comes from SizeofResource. The copy
    // is also independent of the module that is freed below.
    const std::string text(bytes, SizeofResource(module, res));
    const std::string want = "name=\"r318\" version=\"" + std::string(quad.begin(), quad.end()) + "\"";
    if (text.find(want) == std::string::npos) Fail(L"the manifest's assembly version is not " + quad);
  }
  FreeLibrary(module);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::wstring(argv[3]) != L"--manifest")) {
    std::wprintf(L"usage: r318_version_check <program.exe> <major.minor.patch> [--manifest]\n");
    return 2;
  }
  int want[3] = {};
  if (std::swscanf(argv[2], L"%d.%d.%d", &want[0], &want[1], &want[2]) != 3) {
    std::wprintf(L"bad version %ls\n", argv[2]);
    return 2;
  }
  // The argument is used twice: as three numbers for the fixed fields and, with ".0" added, as
  // text. A spelling such as 1.02.3 would pass as numbers but would be compared literally as a
  // string.
  const std::wstring quad = std::wstring(argv[2]) + L".0";
  CheckResource(argv[1], want, quad);
  if (argc == 4) CheckManifest(argv[1], quad);
  if (failures == 0) std::wprintf(L"%ls carries version %ls\n", argv[1], quad.c_str());
  return failures ? 1 : 0;
}
