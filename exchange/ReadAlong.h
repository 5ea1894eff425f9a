// Reading a selection while a walk follows the reader: the reader runs on a
// thread of its own and publishes, every few thousand entities, how many
// index entries are complete; a walk on the calling thread reads those and
// writes them through a writer of its own (never through the store, whose
// writer fields are the reader's parse state). Internal to the library.
//
// What the writer makes of an entity depends on values the reader only
// settles as it goes (the host's current colour, line type, width, text
// style and font at their first records, whether any width record comes at
// all, the encoding). A walk starts with those of the latest publication
// and must start again when they change (Interrupted); they change at most a
// few times, and in the host's files only within the header.
//
// The store's lists may be read while they grow because their blocks and
// block directory never move (CadList.h); the counts are published under a
// lock, which orders everything the reader stored before them. A reading
// that fails resets the store only once the walk has let go of it. Nothing
// here throws but std::bad_alloc and, where no thread can be started,
// nothing is started (Start is false).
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

// What the reader tells while it reads, on its thread (CadReader.cpp).
class TempReadWatch {
 public:
  // The encoding is settled: the file is UTF-8 (MojiCode), with the mark (MojiBom).
  virtual void EncodingSettled(bool utf8, bool mark) = 0;
  // A line has been applied to the store. May throw to end the reading.
  virtual void LineRead() = 0;
  // The reading failed; the store is reset once this returns.
  virtual void Failing() = 0;

 protected:
  ~TempReadWatch() = default;
};

// The store's values the writer depends on: the host's current attributes
// and the encoding of the output.
struct TCadWriterSettings {
  int32_t CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;
  double CurMjsW = 0, CurMjsH = 0, CurMjsD = 0;
  int32_t CurMjsC = 0;
  std::u16string CurFont;
  bool WidF = false;
  bool MojiCode = false, MojiBom = false;

  // store's values (the encoding as the reader will leave it: utf8, mark).
  static TCadWriterSettings Of(const TCadData& store, bool utf8, bool mark);
  // Gives a writer these values.
  void ApplyTo(TCadData& writer) const;
  // Whether a walk written with these writes what one with other would;
  // the closing layer group and layer aside, which count only at the end.
  bool WritesAs(const TCadWriterSettings& other) const;
};

class ReadAlong final : private TempReadWatch {
 public:
  explicit ReadAlong(TCadData& store);
  ~ReadAlong();  // ends the reading (Cancel) and waits for it
  ReadAlong(const ReadAlong&) = delete;
  ReadAlong& operator=(const ReadAlong&) = delete;

  // Starts reading path into the store (OpenTempFile) on a thread of its
  // own; false when no thread could be started: nothing was read. visit,
  // when given, sees the index entries on that thread, a stretch at a time
  // and each once, in order, just before they are published (while they
  // are still in its cache); after a whole reading it has seen them all. It
  // may read the store but not change it; what it throws ends its visits
  // and is kept for VisitFailed.
  // readStop, when given, is asked on that thread every few thousand lines
  // (wherever the reader is: between entities too); once it is true the
  // reading ends as Cancel ends it, and Stopped tells so.
  bool Start(std::u16string_view path, std::function<void(int32_t from, int32_t to)> visit = {},
             std::function<bool()> readStop = {});
  // The reading ended because readStop was true.
  bool Stopped() const { return stopped_.load(); }

  // Reads path into store on the calling thread as OpenTempFile does,
  // asking readStop as Start's reading does; false, with stopped set, when
  // it ended the reading (the store is then reset, as after any failure).
  static bool ReadStoppable(TCadData& store, std::u16string_view path, TempFileReport& report,
                            const std::function<bool()>& readStop, bool& stopped);
  // What visit threw, once Finish has returned; null when nothing.
  std::exception_ptr VisitFailed() const { return visitFailed_; }

  // ---- the walk, on the calling thread

  // Waits for the first entries (or the end of the reading) and takes the
  // store for a walk with settings, the writer's values as read so far.
  // False when the reading failed: there is nothing to walk.
  bool BeginWalk(TCadWriterSettings& settings);
  // How many index entries the walk may read: at least want, fewer only when
  // the index ends there; waits for the reader as needed. 0 (the walk is to
  // end) once the reading failed or the walk is outdated.
  int32_t Entries(int64_t want) {
    if (want <= known_) return known_;
    return WaitForEntries(want);
  }
  // For the walk's stop test: the walk is to end (failed or outdated).
  bool Interrupted() const;
  // Lets go of the store.
  void EndWalk();
  // Waits for the end of the reading (a walk that must not be outdated
  // again starts after it).
  void WaitForEnd();
  // The reading's end: OpenTempFile's result and report, and the writer's
  // final values. Waits for the reading.
  bool Finish(TempFileReport& report, TCadWriterSettings& settings);
  // Ends the reading early (a walk was stopped); Finish then tells a
  // failed reading, and the store is reset.
  void Cancel();

 private:
  // TempReadWatch, on the reader's thread.
  void EncodingSettled(bool utf8, bool mark) override;
  void LineRead() override;
  void Failing() override;

  void Read(std::u16string path);
  // Shows visit_ the entries up to to that it has not seen.
  void Visit(int32_t to);
  // Under mutex_: entries complete with the writer's values now.
  void Publish(TCadWriterSettings now, int32_t entries);
  int32_t WaitForEntries(int64_t want);

  // Entities between two publications: few enough that the walk follows
  // closely, many enough that the lock costs nothing.
  static constexpr int32_t kPublishEvery = 4096;

  // Lines between two questions to readStop and to Cancel: a few thousand
  // lines take well under a millisecond.
  static constexpr uint32_t kAskEveryLines = 4096;

  TCadData& store_;
  std::thread thread_;

  // The reader's own (its thread only; the calling thread's after Finish).
  bool utf8_ = false, mark_ = false;   // as an ANSI reading leaves them
  int32_t toPublish_ = kPublishEvery;  // entities at the next publication
  std::function<void(int32_t, int32_t)> visit_;
  int32_t visited_ = 0;             // entries visit_ has seen
  std::exception_ptr visitFailed_;  // what visit_ threw
  std::function<bool()> readStop_;
  uint32_t lines_ = 0;  // lines read since the last question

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
  bool cancel_ = false;          // the reading is to end early
  bool interrupt_ = false;       // failed_ or version_ moved past the walk's
  bool read_ = false;            // OpenTempFile's result
  TempFileReport report_;

  std::atomic<bool> cancelAsked_{false};  // cancel_, for the reader's questions between publications
  std::atomic<bool> stopped_{false};      // readStop ended the reading
};
