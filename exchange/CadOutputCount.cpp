// The entities an output holds, as the host reads them back; see
// CadOutputCount.h.
#include "exchange/CadOutputCount.h"

#include "exchange/CadExchange.h"
#include "exchange/RecordTable.h"

namespace {

constexpr uint8_t kDimensionText = 2;  // the "cs" text

bool IsLineRecord(std::string_view line) {
  if (line.empty()) return false;
  const char c = line[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ';
}

}  // namespace

void OutputEntityCounter::Add(std::string_view block) {
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end == std::string_view::npos ? block.size() : end);
    block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Most records are line records; they need no keyword.
    if (!inDimension_ && IsLineRecord(line)) {
      ++count_;
      continue;
    }
    const Keyword keyword = ClassifyWrittenKeyword(line.substr(0, line.find(' ')));
    if (keyword.kind == RecordKind::DimStart) {
      ++count_;
      inDimension_ = true;
    } else if (inDimension_) {
      // The dimension's line and its "cs" text belong to the group just counted.
      if (keyword.kind == RecordKind::Text && keyword.arg == kDimensionText) inDimension_ = false;
    } else if (IsEntityRecord(keyword.kind)) {
      ++count_;
    }
  }
}

int32_t CountOutputEntities(const TCadData& store) {
  OutputEntityCounter counter;
  store.t_Mem.ForEachBlock([&](std::string_view block) {
    counter.Add(block);
    return true;
  });
  return counter.Count();
}

bool OutputHoldsEntity(const TCadData& store) {
  OutputEntityCounter counter;
  store.t_Mem.ForEachBlock([&](std::string_view block) {
    counter.Add(block);
    return counter.Count() == 0;
  });
  return counter.Count() > 0;
}
