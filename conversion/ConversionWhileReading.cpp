// Reading a selection and converting it on one road; see
// ConversionWhileReading.h.
//
// The pass reads the entities from the store being read (ReadAlong) and
// writes them through a writer of its own, whose output a background save
// writes beside the target, reusing its blocks. A pass that the reading
// outdates starts again; the third start waits for the end of the reading.
// Where the save's stream cannot stand for the output at the end, the pass
// runs again over the whole store.
#include "conversion/ConversionWhileReading.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "conversion/SxfPen.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadOutputCount.h"
#include "exchange/CadWalkIndex.h"
#include "exchange/ReadAlong.h"
#include "platform/Cores.h"

struct ConversionWhileReading::Impl {
  TCadData& store;
  const SxfMapping mapping;
  const std::u16string outPath;
  const TCadStopTest stop;
  const Mode mode;

  TCadData sink;                 // the pass's writer: its cache and its output
  TCadWriterSettings settings;   // the store's values the output is written with
  OutputEntityCounter streamed;  // what the save wrote, counted on its thread
  bool rewritten = false;        // the output was written again for the save
  ConversionResult result;
  std::unique_ptr<BackgroundSave> save;         // watches sink's buffer
  std::function<void(int32_t, int32_t)> visit;  // VisitAsRead's

  Impl(TCadData& s, const SxfMapping& m, std::u16string_view path, TCadStopTest t, Mode md)
      : store(s), mapping(m), outPath(path), stop(std::move(t)), mode(md) {}

  // An empty output for a pass with the store's values, with a save beside
  // the target, and "hd" first.
  void StartOutput(const TCadWriterSettings& values) {
    save.reset();
    sink.StopOutput();
    sink.S_Init();
    settings = values;
    settings.ApplyTo(sink);
    streamed = OutputEntityCounter{};
    rewritten = false;
    BackgroundSave::Reuse reuse;
    reuse.rewrite = [this] { return Rewrite(); };
    reuse.written = [this](std::string_view block) { streamed.Add(block); };
    save = std::make_unique<BackgroundSave>(sink, outPath, std::move(reuse));
    sink.SendMem(u"hd");
  }

  // The index into sink, as far as entries lets it; result.dropped and
  // entitiesWalked as the pass reports them.
  template <class Entries>
  void Walk(cad_walk::Loop& loop, Entries&& entries) {
    SxfPen pen(sink, mapping);
    result.dropped.clear();
    result.entitiesWalked = cad_walk::WalkIndex(store, sink, pen, /*curvesAsPolylines=*/true, loop,
                                                &result.dropped, std::forward<Entries>(entries));
  }

  // The pass following the reading, into loop; it ends at the end of the
  // index, at a stop, or where the reading failed. A pass outdated twice
  // waits for the end of the reading, whose values are final.
  void Follow(ReadAlong& reading, std::optional<cad_walk::Loop>& loop) {
    for (int start = 0;; ++start) {
      TCadWriterSettings values;
      if (!reading.BeginWalk(values, /*atEnd=*/start >= 2)) return;
      StartOutput(values);
      loop.emplace(store, sink, [&reading] { return reading.Stop(); });
      Walk(*loop, [&reading](int64_t want) { return reading.Entries(want); });
      if (!reading.EndWalk() || reading.Stopped()) return;
    }
  }

  // One reading, beside or inline, with the pass following it.
  bool ReadOnce(std::u16string_view path, TempFileReport& report, bool beside) {
    ReadAlong reading(store, stop, visit);
    reading.Start(path, beside, report.hashBytes);
    std::optional<cad_walk::Loop> loop;
    try {
      Follow(reading, loop);
    } catch (const std::bad_alloc&) {
      result.stopped = reading.Stopped();  // a stopped pass is not run again
      throw;
    }
    TCadWriterSettings last;
    const bool read = reading.Finish(report, last);
    if (const std::exception_ptr failed = reading.VisitFailed()) std::rethrow_exception(failed);
    result.stopped = reading.Stopped();
    if (read && !result.stopped && loop) {
      // The pass reached the end of the index: the closing records go to the
      // host's current layer group and layer as the whole file gives them.
      settings = last;
      settings.ApplyTo(sink);
      loop->Close();
    }
    store.S_Init();
    // A selection the caller refuses or does not write is not saved.
    if (!read || report.cutAtNul || report.changed != kFileUnchanged || result.stopped) save.reset();
    return read && !result.stopped;
  }

  // The whole pass again over the whole store (the reading is over), for a
  // save whose stream could not stand; false after a stop.
  bool Rewrite() {
    rewritten = true;
    sink.StopOutput();
    sink.S_Init();
    settings.ApplyTo(sink);
    sink.SendMem(u"hd");
    cad_walk::Loop loop(store, sink, stop);
    Walk(loop, cad_walk::WholeIndex{store});
    if (loop.Close()) result.stopped = true;
    return !result.stopped;
  }

  // Forgets a reading beside that memory ran out for: the store, the
  // output and its save, and the result start from nothing.
  void StartAgain(TempFileReport& report) {
    save.reset();
    sink.StopOutput();
    store.DataInit();
    result = ConversionResult{};
    const bool hashBytes = report.hashBytes;
    report = TempFileReport{};
    report.hashBytes = hashBytes;
  }
};

ConversionWhileReading::ConversionWhileReading(TCadData& store, const SxfMapping& mapping,
                                               std::u16string_view outPath, TCadStopTest stop, Mode mode)
    : impl_(std::make_unique<Impl>(store, mapping, outPath, std::move(stop), mode)) {}

ConversionWhileReading::~ConversionWhileReading() = default;

bool ConversionWhileReading::Read(std::u16string_view path, TempFileReport& report) {
  // On one core the reader and the pass would only take turns, at the cost
  // of their hand-overs. Under a memory limit the second thread's stack and
  // heap could be refused where one thread converts: the result must not
  // depend on the mode.
  const bool beside =
      impl_->mode == Mode::Beside || (impl_->mode == Mode::Auto && UsableCores() > 1 && !MemoryLimited());
  if (beside) {
    try {
      const bool read = impl_->ReadOnce(path, report, /*beside=*/true);
      if (read || !report.outOfMemory || impl_->result.stopped) return read;
    } catch (const std::bad_alloc&) {
      if (impl_->result.stopped) throw;
    }
    // The extra memory of reading beside was refused: the reader runs inline.
    impl_->StartAgain(report);
  }
  return impl_->ReadOnce(path, report, /*beside=*/false);
}

void ConversionWhileReading::VisitAsRead(std::function<void(int32_t, int32_t)> visit) {
  impl_->visit = std::move(visit);
}

const ConversionResult& ConversionWhileReading::Result() const { return impl_->result; }

bool ConversionWhileReading::Save() {
  if (!impl_->save) return false;
  impl_->result.saved = impl_->save->Finish();
  impl_->save.reset();
  return impl_->result.saved;
}

int32_t ConversionWhileReading::Written() const {
  return impl_->rewritten ? CountOutputEntities(impl_->sink) : impl_->streamed.Count();
}

const std::u16string& ConversionWhileReading::Utf8Instead() const { return impl_->sink.Utf8Instead; }
