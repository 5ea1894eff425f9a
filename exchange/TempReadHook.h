// The reader's hook: what OpenTempFile tells, line by line, to whoever
// follows the reading (ReadAlong.h). Internal to the library; not installed.
#pragma once

#include <string_view>

class TCadData;
struct TempFileReport;

// Told on the reading's thread.
class TempReadHook {
 public:
  // The encoding is settled: the file is UTF-8 (MojiCode), with the mark
  // (MojiBom). The store's own fields say so only at the end of the reading.
  virtual void EncodingSettled(bool utf8, bool mark) = 0;
  // A line has been applied to the store. May throw to end the reading,
  // which then fails as any reading fails.
  virtual void LineRead() = 0;
  // The reading failed; the store is reset once this returns.
  virtual void Failing() = 0;

 protected:
  ~TempReadHook() = default;
};

// OpenTempFile, telling hook (when not null) what it meets as it goes.
bool ReadTempFile(TCadData& store, std::u16string_view fn, TempFileReport* report, TempReadHook* hook);
