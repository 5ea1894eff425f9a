// The dialog in a program folder of its own, driven through the headless
// toolkit, and the settings file's bytes as the program writes them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "platform/KeyState.h"
#include "platform/ui/headless/HeadlessToolkit.h"

namespace dialog_fixture {

namespace fs = std::filesystem;

using Positions = std::vector<int>;  // the 33 list positions in list order

inline const Positions kZeros(33, 0);
inline const Positions kReset(kResetPositions.begin(), kResetPositions.end());

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// p with list k set to v for each pair {k, v}.
inline Positions With(Positions p, std::initializer_list<std::pair<int, int>> changes) {
  for (auto [k, v] : changes) p[static_cast<std::size_t>(k - 1)] = v;
  return p;
}

// The settings file as the program writes it.
inline std::string DatBytes(int left, int top, const Positions& positions) {
  std::string s = "\xEF\xBB\xBF" + std::to_string(left) + "\r\n" + std::to_string(top) + "\r\n";
  for (int p : positions) s += std::to_string(p) + "\r\n";
  return s;
}

// A program folder of its own per test, with r318.exe standing in it.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("r318_form_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
            "_" + std::to_string(counter++));
    fs::create_directories(dir_);
    previousEscape_ = SetEscapeSource([] { return false; });
  }
  void TearDown() override {
    window_.reset();
    SetEscapeSource(previousEscape_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path Exe() const { return dir_ / "r318.exe"; }
  fs::path Dat() const { return dir_ / "r318.dat"; }
  fs::path Temp() const { return dir_ / "JWC_TEMP.TXT"; }

  // Creates the window and shows it, as the program's start does.
  ui::HeadlessForm& Start(ProgressClock clock = {}) {
    window_ = std::make_unique<TForm1>(toolkit_, Exe().u16string(), std::move(clock));
    ui::HeadlessForm* form = toolkit_.LastForm();
    EXPECT_NE(form, nullptr);
    EXPECT_TRUE(form->Show());
    return *form;
  }

  Positions Shown(const ui::HeadlessForm& form) const {
    Positions p;
    for (int k = 1; k <= kListCount; ++k) p.push_back(form.ItemIndex(form_layout::ListName(k)));
    return p;
  }

  fs::path dir_;
  ui::HeadlessToolkit toolkit_;
  std::unique_ptr<TForm1> window_;
  std::function<bool()> previousEscape_;
};

}  // namespace dialog_fixture
