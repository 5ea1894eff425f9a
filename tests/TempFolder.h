// Test helper: a fresh temporary folder (see ScopedTempFolder) that fails the
// running test when the folder or a fixture file in it cannot be made.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ScopedTempFolder.h"

class TempFolder : public ScopedTempFolder {
 public:
  TempFolder() { EXPECT_TRUE(Made()) << "cannot create " << Root().string(); }

  void WriteBytes(std::u16string_view name, std::string_view bytes) const {
    EXPECT_TRUE(WriteFileBytes(Native(name), bytes)) << "cannot write a fixture file in " << Root().string();
  }
};
