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
#include "platform/Interrupt.h"
#include "platform/KeyState.h"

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
  }

  std::string selection_;
  TempFolder dir_;
  std::function<bool()> previousEscape_;
};
