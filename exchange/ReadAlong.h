// Reading a selection that a walk follows. The reader publishes, every few
// thousand entities, how many index entries are complete and the writer's
// values as read so far (WriterSettings.h); a walk reads those entries and
// writes them through a writer of its own (never through the store, whose
// writer fields are the reader's parse state). Internal to the library.
//
// The reader runs beside the walk, on a thread of its own, or inline: on the
// calling thread, to its end, before the walk begins. The code is the same:
// the walk asks for entries and gets what has been published; inline, all of
// it has been by the time it asks.
//
// What the writer makes of an entity depends on values the reader only
// settles as it goes (the host's current colour, line type, width, text
// style and font at their first records, whether any width record comes at
// all, the encoding). A walk starts with those of the latest publication;
// once they change it is outdated (EndWalk) and starts again. They change at
// most a few times, and in the host's files only within the header.
//
// The stop test ends the reading and the walk. It is asked on the reader's
// thread every few thousand lines, wherever the reader is (between entities
// too), and by the walk every 100 entities (Stop); every line looks at the
// flag a stop sets. It must be safe to ask on either thread.
//
// The store's lists may be read while they grow because their blocks and
// block directory never move (CadList.h); the counts are published under a
// lock, which orders everything the reader stored before them. A reading
// that fails resets the store only once the walk has let go of it. Nothing
// here throws but std::bad_alloc.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "exchange/CadExchange.h"
#include "exchange/TempReadHook.h"
#include "exchange/WriterSettings.h"

class ReadAlong final : private TempReadHook {
 public:
  // visit, when given, sees the index entries on the reader's thread, a
  // stretch at a time and each once, in order, just before they are
  // published (while they are still in its cache); after a whole reading it
  // has seen them all. It may read the store but not change it; what it
  // throws ends its visits and is kept for VisitFailed.
  ReadAlong(TCadData& store, TCadStopTest stop, std::function<void(int32_t from, int32_t to)> visit = {});
  ~ReadAlong();  // ends the reading early and waits for it
  ReadAlong(const ReadAlong&) = delete;
  ReadAlong& operator=(const ReadAlong&) = delete;

  // Reads path into the store as OpenTempFile does: beside, on a thread of
  // its own, where one can be started, otherwise inline. hashBytes: the
  // report's (TempFileReport::hashBytes). Call once.
  void Start(std::u16string_view path, bool beside, bool hashBytes = false);

  // ---- the walk, on the calling thread

  // Waits for the first publication (atEnd: for the end of the reading),
  // and takes the store for a walk with settings, the writer's values as
  // published. False when the reading failed or stopped: nothing to walk.
  bool BeginWalk(TCadWriterSettings& settings, bool atEnd);
  // How many index entries the walk may read: at least want, fewer only
  // where the index ends; waits for the reader as needed. 0 (the walk is to
  // end) once the walk is outdated or the reading failed.
  int32_t Entries(int64_t want) { return want <= known_ ? known_ : WaitForEntries(want); }
  // Lets go of the store. True when the walk is outdated: values published
  // since BeginWalk write otherwise.
  bool EndWalk();
  // The walk's stop test: a stop came (the stop test is asked).
  bool Stop();

  // ---- the end, once

  // Waits for the end of the reading: OpenTempFile's result and report, and
  // the writer's final values. A reading the stop ended is false with an
  // empty report.
  bool Finish(TempFileReport& report, TCadWriterSettings& settings);
  // The stop test ended the reading or the walk.
  bool Stopped() const { return end_.load() == End::Stopped; }
  // What visit threw, once Finish has returned; null when nothing.
  std::exception_ptr VisitFailed() const { return visitFailed_; }

 private:
  enum class End : uint8_t { No, Stopped, Cancelled };

  // TempReadHook, on the reader's thread.
  void EncodingSettled(bool utf8, bool mark) override;
  void LineRead() override;
  void Failing() override;

  void Read(std::u16string path, bool hashBytes);
  // Shows visit_ the entries up to to that it has not seen.
  void Visit(int32_t to);
  // Under mutex_: entries complete with the writer's values now.
  void Publish(TCadWriterSettings now, int32_t entries);
  int32_t WaitForEntries(int64_t want);
  // Marks the end asked for, unless one already is.
  void EndEarly(End why);

  // Entities between two publications: few enough that the walk follows
  // closely, many enough that the lock costs nothing.
  static constexpr int32_t kPublishEvery = 4096;
  // Lines between two questions to the stop test: a few thousand lines take
  // well under a millisecond.
  static constexpr uint32_t kAskEveryLines = 4096;

  TCadData& store_;
  const TCadStopTest stop_;
  std::thread thread_;

  // The reader's own (its thread only; the calling thread's after Finish).
  bool utf8_ = false, mark_ = false;    // as an ANSI reading leaves them
  int32_t toPublish_ = kPublishEvery;   // entities at the next publication
  uint32_t untilAsk_ = kAskEveryLines;  // lines until the next question
  const std::function<void(int32_t, int32_t)> visit_;
  int32_t visited_ = 0;             // entries visit_ has seen
  std::exception_ptr visitFailed_;  // what visit_ threw

  // The walk's own (the calling thread only).
  int32_t known_ = 0;
  uint32_t walkVersion_ = 0;

  // Shared, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int32_t published_ = 0;        // complete index entries
  TCadWriterSettings settings_;  // as of the last publication
  uint32_t version_ = 0;         // raised when settings_ write otherwise
  bool started_ = false;         // a first publication or the end
  bool ended_ = false;           // the reading has ended
  bool failed_ = false;          // it failed: the store is (to be) reset
  bool walking_ = false;         // a walk holds the store
  bool read_ = false;            // OpenTempFile's result
  TempFileReport report_;

  // A stop or an early end, looked at on every line.
  std::atomic<End> end_{End::No};
};

// Reads path into store on the calling thread as OpenTempFile does, asking
// stop every few thousand lines; false, with stopped set, when it ended the
// reading (the store is then reset, as after any failure, and the report
// empty).
bool ReadStoppable(TCadData& store, std::u16string_view path, TempFileReport& report,
                   const TCadStopTest& stop, bool& stopped);
