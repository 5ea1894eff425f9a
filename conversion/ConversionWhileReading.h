// Reading a selection and converting it on one road, for the batch program:
// the conversion pass follows the reader entity by entity (exchange/ReadAlong.h),
// beside it on a second core, or after it where the reader runs inline, and
// its output is saved beside the target as it grows, a few blocks at a time.
// Nothing is put in place until the caller, having seen what the reading met,
// asks for it: until Save the target stays as it was, and without Save it
// stays so.
//
// What ends up in the file, and every result, are those of LoadSelection,
// then RunConversionPass with the same mapping and stop test. The stop test
// is asked every few thousand lines of the reading (on the reader's thread
// beside it) and every 100 entities of the pass, so it must be safe to ask on
// either thread; a stop ends both. Failures of the reading (a file that
// cannot be read, memory running out) are reported as OpenTempFile reports
// them, and the store is then reset. Out of memory in the pass throws
// std::bad_alloc; nothing is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversion/Conversion.h"

class ConversionWhileReading {
 public:
  // Where the reader runs; tests and benchmarks choose.
  enum class Mode {
    Auto,    // beside where the process may use more than one core and no
             // memory limit holds it (MemoryLimited), else inline
    Inline,  // on the calling thread, the pass after it
    Beside,  // on a thread of its own (inline where none can be started)
  };

  // store: a new store, to read the selection into. The output goes to
  // outPath, once Save is called.
  ConversionWhileReading(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                         TCadStopTest stop, Mode mode = Mode::Auto);
  ~ConversionWhileReading();  // without Save: nothing is written
  ConversionWhileReading(const ConversionWhileReading&) = delete;
  ConversionWhileReading& operator=(const ConversionWhileReading&) = delete;

  // Gives Read a visit for every entity of the index, on the reader's
  // thread, a stretch at a time: each entry once, in order, as it is stored
  // (while it is in the cache), and the whole index once the reading is
  // whole. For work on each entity (a census) that should not wait for the
  // end of the reading; it may read the store but not change it. What it
  // throws comes out of Read. A reading beside that memory runs out for is
  // done again inline; the visits then start again from entry 0.
  void VisitAsRead(std::function<void(int32_t from, int32_t to)> visit);
  // Reads the selection at path into the store as OpenTempFile does (the
  // result and the report alike) and prepares the store's writer (S_Init),
  // converting on the way. After a stop the result is false with no reason
  // in the report, and Result().stopped is set.
  bool Read(std::u16string_view path, TempFileReport& report);
  // The pass as RunConversionPass reports it (saved aside).
  const ConversionResult& Result() const;

  // Puts the converted selection at outPath in one step: true when it was
  // written whole. Otherwise LastSaveError tells why on this thread, or a
  // stop came while the output had to be written again (Result().stopped).
  // Call once, after a Read that converted the whole selection.
  bool Save();
  // The entities the saved output holds, as CountOutputEntities counts them.
  int32_t Written() const;
  // After Save: the first line the ANSI code page cannot hold, when the
  // output had to be written in UTF-8 instead (TCadData::Utf8Instead).
  const std::u16string& Utf8Instead() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
