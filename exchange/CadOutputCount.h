// How many entities the store's output holds, as the host will read it back:
// one per entity record, one per dimension group ("msg", its line and its
// "cs" text). The frame refuses an output that holds none, and the batch
// program's summary tells the count.
#pragma once

#include <cstdint>
#include <string_view>

class TCadData;

// Entities in the store's output buffer.
int32_t CountOutputEntities(const TCadData& store);
// Whether the output buffer holds any entity (stops at the first).
bool OutputHoldsEntity(const TCadData& store);

// The same count over output handed on piece by piece: blocks of whole lines
// (UTF-8, each ended by CR LF), in order.
class OutputEntityCounter {
 public:
  void Add(std::string_view block);
  int32_t Count() const { return count_; }

 private:
  int32_t count_ = 0;
  bool inDimension_ = false;
};
