// Fuzzes the temp-file reader: any bytes as "JWC_TEMP.TXT", read into a fresh
// store. Besides crashes and undefined behaviour it traps when the store
// breaks its invariants: the index names every entity once and in order,
// layer group, layer and text code stay in range, and a dimension's line
// carries no curve number.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInput.h"
#include "exchange/CadExchange.h"

namespace {

using fuzz::Check;

void CheckStore(const TCadData& d) {
  const int32_t counts[16] = {0,          d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
                              d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                              d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
  int32_t next[16] = {};
  int32_t sum = 0;
  for (int32_t c : counts) sum += c;
  Check(d.EntN == sum);
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TCadEntNo& e = d.EntNo[i];
    Check(e.yn >= 1 && e.yn <= 15);
    Check(e.no == next[e.yn]++);
  }
  for (int32_t i = 0; i < d.EntDimN; ++i) Check(d.EntDim[i].lin.CrvNo == 0 && d.EntDim[i].txt.no == 2);
  Check(d.w_LGrp >= 0 && d.w_LGrp <= 15 && d.w_Lay >= 0 && d.w_Lay <= 15);
  Check(d.CurLGrp >= 0 && d.CurLGrp <= 15 && d.CurLay >= 0 && d.CurLay <= 15);
  Check(d.w_Mbs >= 0 && d.w_Mbs <= 8);
  Check(d.IPointN >= 0 && !d.IPoints[0].flg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = fuzz::WriteInput("reader", data, size);
  if (path.empty()) return 0;
  TCadData store;
  Check(store.OpenTempFile(path.u16string()));
  CheckStore(store);
  return 0;
}
