// Fuzzes the temp-file reader: any bytes as "JWC_TEMP.TXT", read into a fresh
// store. Besides crashes and undefined behaviour it traps when the store
// breaks an invariant the reader's tests also hold it to (tests/StoreInvariant.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInput.h"
#include "exchange/CadExchange.h"
#include "tests/StoreInvariant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = fuzz::WriteInput("reader", data, size);
  if (path.empty()) return 0;
  TCadData store;
  fuzz::Check(store.OpenTempFile(path.u16string()));
  fuzz::Check(StoreInvariantBroken(store).empty());
  return 0;
}
