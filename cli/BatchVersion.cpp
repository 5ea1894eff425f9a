// The version comes from the project's CMake version through the generated
// header, so the program and the package cannot disagree.
#include "cli/BatchVersion.h"

#include "Version.h"

std::string BatchVersion() {
  return R318_VERSION
      "\n"
      "Copyright (c) 2026 The r318 authors\n"
      "License: MIT";
}
