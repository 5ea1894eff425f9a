// Reading a selection and converting it side by side; see
// ConversionWhileReading.h.
//
// The pass reads the entities from the store being read (ReadAlong) and
// writes them through a writer of its own, whose output a background save
// writes beside the target, reusing its blocks. A pass written with values
// the reading changes afterwards starts again; after two such starts it
// waits for the end of the reading. Where the save's stream cannot stand
// for the output at the end, the pass runs again over the whole store.
#include "conversion/ConversionWhileReading.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "conversion/Census.h"
#include "conversion/SxfPen.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadWalk.h"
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
  TCadStopTest readStop;                        // StopReadingWhen's
  int32_t visited = 0;                          // entries visit has seen, when reading first

  Impl(TCadData& s, const SxfMapping& m, std::u16string_view path, TCadStopTest t, Mode md)
      : store(s), mapping(m), outPath(path), stop(std::move(t)), mode(md) {}

  // The pass's stop test: interrupted (by the reading) ends the pass, and so
  // does the caller's test, which marks the result stopped.
  template <class Interrupted>
  TCadStopTest StopTest(Interrupted interrupted) {
    return [this, interrupted] {
      if (interrupted()) return true;
      if (!stop || !stop()) return false;
      result.stopped = true;
      return true;
    };
  }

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
  // entitiesWalked as the pass reports them. When visiting, visit sees a
  // stretch of entries before the walk writes them, and never one entry
  // twice, though the pass start again.
  template <class Entries>
  void Walk(cad_walk::Loop& loop, Entries&& entries, bool visiting = false) {
    SxfPen pen(sink, mapping);
    result.dropped.clear();
    result.entitiesWalked = cad_walk::WalkIndex(
        store, sink, pen, /*curvesAsPolylines=*/true, loop, &result.dropped,
        [this, &entries, visiting](int64_t want) {
          const int32_t known = entries(want);
          if (visiting && visit && visited < known && visited < want) {
            // Stretches of a few hundred keep the visit's
            // entities in the cache for the walk.
            const int64_t to = std::min<int64_t>(known, std::max(want, int64_t{visited} + 256));
            visit(visited, static_cast<int32_t>(to));
            visited = static_cast<int32_t>(to);
          }
          return known;
        });
  }

  // The whole pass again over the whole store (the reading is over), for a
  // save whose stream could not stand; false after a stop.
  bool Rewrite() {
    rewritten = true;
    sink.StopOutput();
    sink.S_Init();
    settings.ApplyTo(sink);
    sink.SendMem(u"hd");
    cad_walk::Loop loop(store, sink, StopTest([] { return false; }));
    Walk(loop, cad_walk::WholeIndex{store});
    return !loop.Close();
  }

  // Forgets a reading beside that memory ran out for: the store, the
  // output and its save, the result and the visits start from nothing.
  void StartAgain(TempFileReport& report) {
    save.reset();
    sink.StopOutput();
    store.DataInit();
    result = ConversionResult{};
    visited = 0;
    const bool hashBytes = report.hashBytes;
    report = TempFileReport{};
    report.hashBytes = hashBytes;
  }

  bool ReadSequential(std::u16string_view path, TempFileReport& report) {
    bool stopped = false;
    const bool read = ReadAlong::ReadStoppable(store, path, report, readStop, stopped);
    if (stopped) result.stopped = true;
    // A selection the caller refuses or does not write is not converted.
    if (read && !report.cutAtNul && report.changed == kFileUnchanged && store.EntN > 0) {
      StartOutput(TCadWriterSettings::Of(store, store.MojiCode, store.MojiBom));
      cad_walk::Loop loop(store, sink, StopTest([] { return false; }));
      Walk(loop, cad_walk::WholeIndex{store}, /*visiting=*/true);
      loop.Close();
    }
    store.S_Init();
    if (result.stopped) save.reset();
    return read && !result.stopped;
  }

  bool ReadBeside(ReadAlong& along, TempFileReport& report) {
    TCadWriterSettings last;
    for (int attempt = 0; !result.stopped; ++attempt) {
      if (attempt >= 2) along.WaitForEnd();
      TCadWriterSettings values;
      if (!along.BeginWalk(values)) break;  // the reading failed
      StartOutput(values);
      cad_walk::Loop loop(store, sink, StopTest([&along] { return along.Interrupted(); }));
      Walk(loop, [&along](int64_t want) { return along.Entries(want); });
      along.EndWalk();
      if (along.Stopped()) result.stopped = true;
      if (result.stopped) break;
      if (along.Interrupted()) continue;  // outdated (again) or failed (BeginWalk tells)
      // The walk reached the end of the index, so the reading is over: the
      // closing records go to the host's current layer group and layer.
      if (along.Finish(report, last)) {
        settings = last;
        settings.ApplyTo(sink);
        loop.Close();
      }
      break;
    }
    if (result.stopped) along.Cancel();
    const bool read = along.Finish(report, last);
    // The reading may have stopped before any walk began.
    if (along.Stopped()) result.stopped = true;
    store.S_Init();
    if (!read || report.cutAtNul || report.changed != kFileUnchanged || result.stopped) save.reset();
    return read && !result.stopped;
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
    bool refused = false;
    try {
      ReadAlong along(impl_->store);
      if (along.Start(path, impl_->visit, impl_->readStop)) {
        const bool read = impl_->ReadBeside(along, report);
        if (const std::exception_ptr failed = along.VisitFailed()) std::rethrow_exception(failed);
        if (read || !report.outOfMemory || impl_->result.stopped) return read;
        refused = true;
      }
    } catch (const std::bad_alloc&) {
      if (impl_->result.stopped) throw;
      refused = true;
    }
    // The extra memory of reading beside was refused: one core reads again.
    if (refused) impl_->StartAgain(report);
  }
  return impl_->ReadSequential(path, report);
}

void ConversionWhileReading::VisitAsRead(std::function<void(int32_t, int32_t)> visit) {
  impl_->visit = std::move(visit);
}

void ConversionWhileReading::StopReadingWhen(TCadStopTest readStop) { impl_->readStop = std::move(readStop); }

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
