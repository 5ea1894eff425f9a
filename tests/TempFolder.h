// Test helper: a fresh folder under the system's temporary folder, removed
// with everything in it when the helper goes away; plus byte-exact file
// reading and writing for fixtures. A folder or file that cannot be made
// fails the running test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = std::filesystem::temp_directory_path() /
            ("r318-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    EXPECT_FALSE(ec) << "cannot create " << root_.string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Native(std::u16string_view name) const { return root_ / std::u16string(name); }
  // The path in the program's own string type.
  std::u16string Path(std::u16string_view name) const { return Native(name).u16string(); }

  void WriteBytes(std::u16string_view name, std::string_view bytes) const {
    std::FILE* f = Open(Native(name), true);
    ASSERT_NE(f, nullptr) << "cannot create a fixture file in " << root_.string();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    EXPECT_TRUE(std::fclose(f) == 0 && written);
  }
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
};
