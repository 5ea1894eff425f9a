// The walk's one out-of-line step; see CadWalk.h.
#include "exchange/CadWalk.h"

#include <string>
#include <vector>

void cad_walk::SplitCurve(TCadData& cad, int32_t from) {
  std::vector<std::string> records;
  // Copied out before the cut drops them, so that the closing record can take their place.
  for (int32_t i = from; i < cad.t_MemN; ++i) records.emplace_back(cad.t_Mem.LineUtf8(i));
  cad.t_Mem.Cut(cad.t_MemN, from);
  cad.S_PLineEnd();
  // Put back as text, not through the attribute setters, whose cache already holds these values.
  for (const std::string& record : records) cad.t_Mem.AppendUtf8(cad.t_MemN, record);
  cad.S_PLineStart();
}
