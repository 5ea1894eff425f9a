// The host's selection read on a thread of its own, so that the window shows
// at once however large the selection is. The reading fills the store and
// then takes what the dialog shows of it (the census, the entities that
// cannot be written back); the window asks for nothing of the store until
// Done has been called and Join has returned.
//
// Where no thread can be started, Start reads on the calling thread.
// Destroying a reading stops it and waits for its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/Census.h"
#include "conversion/Conversion.h"
#include "exchange/CadExchange.h"

// What the reading found.
struct SelectionRead {
  SelectionState state = SelectionState::Absent;
  TempFileReport report;  // with the hash of the file's bytes
  bool stopped = false;   // Stop ended it: nothing to convert
  SxfCensus census;
  std::vector<TCadDropped> unwritable;  // block references included, in index order
  // The first text the ANSI code page cannot hold, when the output meant
  // for it will be written in UTF-8 instead (a UTF-16 selection); "" none.
  std::u16string utf8Instead;
};

// The first text, dimension text or font of store that the ANSI code page
// cannot hold; "" when all can be written in it.
std::u16string FirstTextTheCodePageLacks(const TCadData& store);

class SelectionReading {
 public:
  // Called on the reading's thread: now and then with the entities read so
  // far, once at the end.
  using Progress = std::function<void(int32_t entitiesRead)>;
  using Done = std::function<void()>;

  SelectionReading() = default;
  ~SelectionReading();
  SelectionReading(const SelectionReading&) = delete;
  SelectionReading& operator=(const SelectionReading&) = delete;

  // Reads path into store, which must outlive the reading and be left alone
  // until Join.
  void Start(TCadData& store, std::u16string path, Progress progress, Done done);
  // Asks the reading to end within a few thousand lines.
  void Stop() { stop_ = true; }
  // Waits for the end; what the reading found (handed over once).
  SelectionRead Join();

 private:
  void Read(TCadData& store, const std::u16string& path, const Progress& progress);

  std::atomic<bool> stop_{false};
  std::thread thread_;
  SelectionRead result_;
};
