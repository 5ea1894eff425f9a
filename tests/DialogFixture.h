// The dialog in a program folder of its own, driven through the headless
// toolkit, and the settings file's bytes as the program writes them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "conversion/SettingsFile.h"
#include "platform/CodePage.h"
#include "platform/KeyState.h"
#include "platform/ui/headless/HeadlessToolkit.h"

namespace dialog_fixture {

namespace fs = std::filesystem;

using Positions = std::vector<int>;  // the 33 list positions in list order

inline const Positions kZeros(33, 0);
inline const Positions kReset(kResetPositions.begin(), kResetPositions.end());

// Any file's bytes; "" when it cannot be read.
inline std::string ReadBytes(const fs::path& p) { return ScopedTempFolder::ReadFileBytes(p); }

// Writes a fixture file whole; one that cannot be written fails the test.
inline void WriteBytes(const fs::path& p, std::string_view bytes) {
  EXPECT_TRUE(ScopedTempFolder::WriteFileBytes(p, bytes)) << "cannot write " << p.string();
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

// The settings file the dialog writes for these settings.
inline std::string SettingsBytes(const DialogSettings& settings) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::u16string& line : SettingsLines(settings)) bytes += Utf16ToUtf8(line) + "\r\n";
  return bytes;
}

// Runs what the window's message loop would until the selection is read.
inline void WaitForReading(const TForm1& dialog, ui::HeadlessForm& form) {
  while (dialog.Reading()) form.WaitPosted(std::chrono::milliseconds(50));
}

// The dialog started in folder (which holds the selection and any settings
// file), shown, and the buttons clicked in order; the selection file after
// it closed.
inline std::string DialogOutput(const TempFolder& folder,
                                std::initializer_list<std::u16string_view> buttons = {u"Button1"}) {
  ui::HeadlessToolkit toolkit;
  {
    TForm1 form(toolkit, folder.Path(u"r318.exe"));
    ui::HeadlessForm* window = toolkit.LastForm();
    EXPECT_TRUE(window->Show());
    WaitForReading(form, *window);
    window->AnswerQuestion(true);  // what cannot be written back is left out
    for (std::u16string_view button : buttons) EXPECT_TRUE(window->Click(button));
  }
  return folder.ReadBytes(u"JWC_TEMP.TXT");
}

// What the dialog's OK writes for this selection and settings file.
inline std::string DialogOutput(std::string_view selection, std::string_view settings) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", selection);
  folder.WriteBytes(u"r318.dat", settings);
  return DialogOutput(folder);
}

// A program folder of its own per test, with r318.exe standing in it.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.Root();
    previousEscape_ = SetEscapeSource([] { return false; });
  }
  void TearDown() override {
    window_.reset();
    SetEscapeSource(previousEscape_);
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
    WaitForReading(*window_, *form);
    return *form;
  }

  Positions Shown(const ui::HeadlessForm& form) const {
    Positions p;
    for (int k = 1; k <= kListCount; ++k) p.push_back(form.ItemIndex(form_layout::ListName(k)));
    return p;
  }

  TempFolder folder_;
  fs::path dir_;  // the folder's path
  ui::HeadlessToolkit toolkit_;
  std::unique_ptr<TForm1> window_;
  std::function<bool()> previousEscape_;
};

}  // namespace dialog_fixture
