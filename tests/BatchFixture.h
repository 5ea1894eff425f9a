// Test helper: the batch program run in-process on a folder of its own that
// holds a selection, with the Escape key released and no interrupt pending.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "cli/BatchRun.h"
#include "platform/AtomicFileSeam.h"
#include "platform/Interrupt.h"
#include "platform/KeyState.h"

// A small selection as the host writes it (CP932-safe ASCII plus one text):
// SXF colour No. 3 on two lines and a text, SXF line type No. 3, a USER
// colour and line type on a circle, a solid of its own RGB colour and a line
// of plain values.
inline const std::string kBatchSelection =
    "hq\r\n"
    "lg0\r\nly0\r\nlc2\r\nlt1\r\n"
    "#\r\n"
    "lc103\r\nlt33\r\n"
    " 0 0 10 0\r\n"
    " 10 0 10 10\r\n"
    "lc130\r\nlt25\r\n"
    "ci 5 5 2\r\n"
    "lc10 255\r\n"
    "sl 0 0 1 0 1 1\r\n"
    "lc5\r\nlt2\r\n"
    " 1 1 2 2\r\n"
    "cn0 3 3 0 103\r\n"
    "ch 0 0 1 0 \"note\r\n";

struct BatchResult {
  int code = -1;
  std::string out, err;
};

inline BatchResult Batch(const std::vector<std::u16string>& args) {
  BatchResult r;
  r.code = RunBatchCommand(args, r.out, r.err);
  return r;
}

inline bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// dir_ holds JWC_TEMP.TXT with the selection the derived fixture names.
class BatchFolderTest : public ::testing::Test {
 protected:
  explicit BatchFolderTest(std::string selection) : selection_(std::move(selection)) {}
  void SetUp() override {
    previousEscape_ = SetEscapeSource([] { return false; });
    dir_.WriteBytes(u"JWC_TEMP.TXT", selection_);
  }
  void TearDown() override {
    SetEscapeSource(previousEscape_);
    SetInterruptStatus(0);
    atomic_file_seam::ForgetNamedFiles();
  }

  std::string selection_;
  TempFolder dir_;
  std::function<bool()> previousEscape_;
};
