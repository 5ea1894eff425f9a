// Reading a selection and converting it side by side, for the batch program:
// the conversion pass follows the reader entity by entity (on a second core;
// after the reading where the process has only one) and its output is saved beside
// the target as it grows, a few blocks at a time. Nothing is put in place
// until the caller, having seen what the reading met, asks for it: until
// Save the target stays as it was, and without Save it stays so.
//
// What ends up in the file, and every result, are those of LoadSelection,
// then RunConversionPass with the same mapping and stop test. The stop test
// is asked every 100 entities of the pass; a stop ends the reading too.
// Failures of the reading (a file that cannot be read, memory running out)
// are reported as OpenTempFile reports them, and the store is then reset.
// Out of memory in the pass throws std::bad_alloc; nothing is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversion/Conversion.h"

class ConversionWhileReading {
 public:
  // How the pass runs beside the reading; tests and benchmarks choose.
  enum class Mode {
    Auto,        // beside the reading when the process may use more than one core
                 // and no memory limit holds it (MemoryLimited)
    Sequential,  // after the reading
    Beside,      // beside the reading (after it where no thread can be started)
  };

  // store: a new store, to read the selection into. The output goes to
  // outPath, once Save is called.
  ConversionWhileReading(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                         TCadStopTest stop, Mode mode = Mode::Auto);
  ~ConversionWhileReading();  // without Save: nothing is written
  ConversionWhileReading(const ConversionWhileReading&) = delete;
  ConversionWhileReading& operator=(const ConversionWhileReading&) = delete;

  // Gives Read a visit for every entity of the index, in stretches: each
  // entry once, in order, before the pass writes it, and the whole index
  // once the reading is whole. Beside the reading it runs on the reader's
  // thread as the entries are stored (while they are in its cache), after
  // it on the calling thread as the pass goes. For work on each entity (a
  // census) that should not wait for the end of the reading; it may read
  // the store but not change it. What it throws comes out of Read. A
  // reading beside that memory runs out for is done again on one core; the
  // visits then start again from entry 0.
  void VisitAsRead(std::function<void(int32_t from, int32_t to)> visit);
  // Gives Read a stop test of its own, asked every few thousand lines of the
  // reading (on the reader's thread beside it), so that a stop is seen
  // wherever the reader is, within a long run of attribute records too; once
  // it is true the reading ends and Result().stopped is set.
  void StopReadingWhen(TCadStopTest readStop);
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
