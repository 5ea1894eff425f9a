// The name of the lock that keeps one dialog per program folder.
#include "app/SingleInstance.h"

#include <cstdint>

std::u16string InstanceLockName(std::u16string_view folder) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (char16_t unit : folder) {
    hash ^= unit;
    hash *= 1099511628211ull;
  }
  std::u16string name = u"Local\\r318-";
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(u"0123456789abcdef"[(hash >> shift) & 0xF]);
  return name;
}
