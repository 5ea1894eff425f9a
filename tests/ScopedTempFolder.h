// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away, and byte-exact file reading and writing.
// Free of GoogleTest, so the fuzz targets use it too; the tests use
// TempFolder, which fails the running test where this one reports false.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class ScopedTempFolder {
 public:
  ScopedTempFolder() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = std::filesystem::temp_directory_path() /
            ("r318-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    made_ = std::filesystem::create_directories(root_, ec) && !ec;
  }
  ~ScopedTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

  // Whether the folder could be made.
  bool Made() const { return made_; }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Native(std::u16string_view name) const { return root_ / std::u16string(name); }
  // The path in the program's own string type.
  std::u16string Path(std::u16string_view name) const { return Native(name).u16string(); }

  std::string ReadBytes(std::u16string_view name) const { return ReadFileBytes(Native(name)); }

  // Names of everything in the folder, for "nothing left behind" checks.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes the file whole; false when it cannot be created or written.
  static bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = Open(path, true);
    if (f == nullptr) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
  }

  // The bytes of a file; "" when it cannot be read.
  static std::string ReadFileBytes(const std::filesystem::path& path) {
    std::string bytes;
    std::FILE* f = Open(path, false);
    if (f == nullptr) return bytes;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
  }

  // stdio with the path in its native form (wide on Windows, where the
  // file streams would take a narrow code-page path).
  static std::FILE* Open(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
  }

 private:
  std::filesystem::path root_;
  bool made_ = false;
};
