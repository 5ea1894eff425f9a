// Reading a selection that a walk follows; see ReadAlong.h.
#include "exchange/ReadAlong.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

// Thrown from the reader's hook to end a reading early; ReadTempFile catches
// it like any failure and resets the store.
struct ReadEndedEarly {};

}  // namespace

ReadAlong::ReadAlong(TCadData& store, TCadStopTest stop, std::function<void(int32_t, int32_t)> visit)
    : store_(store), stop_(std::move(stop)), visit_(std::move(visit)) {}

ReadAlong::~ReadAlong() {
  // Makes the next LineRead throw. If a stop was recorded earlier, that reason stays.
  EndEarly(End::Cancelled);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A failing reader waits in Failing until no walk holds the store, so a walk abandoned without
    // EndWalk would leave the join below waiting forever.
    walking_ = false;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ReadAlong::Start(std::u16string_view path, bool beside, bool hashBytes) {
  std::u16string file(path);
  if (beside) {
    try {
      // file is copied, not moved, so it is still intact for the inline reading when no thread can
      // be started.
      thread_ = std::thread(&ReadAlong::Read, this, file, hashBytes);
      return;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  Read(std::move(file), hashBytes);
}

void ReadAlong::EndEarly(End why) {
  End no = End::No;
  // Only the first reason is kept: a Cancelled after Stopped changes nothing, and Stopped() stays
  // true.
  end_.compare_exchange_strong(no, why);
}

// ---- the reader

void ReadAlong::Read(std::u16string path, bool hashBytes) {
  TempFileReport report;
  report.hashBytes = hashBytes;
  bool read = ReadTempFile(store_, path, &report, this);
  TCadWriterSettings last;
  if (read) {
    // Shows visit_ the entries since the last publication, before the final Publish below makes
    // them available to a walk.
    Visit(store_.EntN);
    try {
      // The encoding as the reading left it, whatever was told on the way.
      last = TCadWriterSettings::Of(store_, store_.MojiCode, store_.MojiBom);
    } catch (const std::bad_alloc&) {
      // A walk may still be reading the store here, so wait for it to let go before DataInit
      // resets the lists.
      Failing();
      store_.DataInit();
      read = false;
      report = TempFileReport{};
      report.outOfMemory = true;
      report.error = std::make_error_code(std::errc::not_enough_memory);
    }
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    read_ = read;
    report_ = std::move(report);
    if (read) {
      Publish(std::move(last), store_.EntN);
    } else {
      // A walk waiting in BeginWalk or WaitForEntries wakes on this and gets false or 0.
      failed_ = true;
      published_ = 0;
    }
    started_ = true;
    ended_ = true;
  }
  changed_.notify_all();
}

void ReadAlong::Visit(int32_t to) {
  if (!visit_ || visitFailed_ || visited_ >= to) return;
  try {
    visit_(visited_, to);
  } catch (...) {
    visitFailed_ = std::current_exception();
  }
  visited_ = to;
}

void ReadAlong::Publish(TCadWriterSettings now, int32_t entries) {
  // The first publication has nothing to compare with. Later, only a difference that changes what
  // is written raises the version, so other changes leave a running walk valid.
  if (started_ && !now.WritesAs(settings_)) ++version_;
  settings_ = std::move(now);
  published_ = entries;
  started_ = true;
}

void ReadAlong::EncodingSettled(bool utf8, bool mark) {
  utf8_ = utf8;
  mark_ = mark;
}

void ReadAlong::LineRead() {
  if (end_.load(std::memory_order_relaxed) != End::No) throw ReadEndedEarly{};
  if (--untilAsk_ == 0) {
    untilAsk_ = kAskEveryLines;
    if (stop_ && stop_()) {
      EndEarly(End::Stopped);
      throw ReadEndedEarly{};
    }
  }
  // The first publication comes after the header, whose records settle the
  // writer's values in the host's files.
  if (store_.EntN < toPublish_) return;
  Visit(store_.EntN);
  // The store's fields are the reader's own; only a copy is shared. A copy
  // that finds no memory fails the reading as out of memory.
  TCadWriterSettings now = TCadWriterSettings::Of(store_, utf8_, mark_);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    Publish(std::move(now), store_.EntN);
  }
  changed_.notify_all();
  // Counted from the entries actually reached: publishing at 4100 sets the next publication to
  // 8196.
  toPublish_ = store_.EntN + kPublishEvery;
}

void ReadAlong::Failing() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Set before waiting, so a walk blocked in WaitForEntries wakes with 0 and can reach EndWalk.
  // The wait releases the mutex, which EndWalk needs.
  failed_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !walking_; });
}

// ---- the walk

bool ReadAlong::BeginWalk(TCadWriterSettings& settings, bool atEnd) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this, atEnd] { return (atEnd ? ended_ : started_) || failed_; });
  if (failed_) return false;
  // Set under the same lock as the failed_ test: either this walk sees the failure, or the failing
  // reader sees the walk and waits for it.
  walking_ = true;
  walkVersion_ = version_;
  settings = settings_;
  known_ = published_;
  return true;
}

int32_t ReadAlong::WaitForEntries(int64_t want) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock,
                [this, want] { return published_ >= want || ended_ || failed_ || version_ != walkVersion_; });
  if (failed_ || version_ != walkVersion_) return 0;
  // This may exceed want: asking for 5000 when 8192 are published returns 8192, and Entries then
  // answers up to there without locking.
  known_ = published_;
  return known_;
}

bool ReadAlong::EndWalk() {
  bool outdated = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    walking_ = false;
    outdated = version_ != walkVersion_;
  }
  changed_.notify_all();
  return outdated;
}

bool ReadAlong::Stop() {
  if (Stopped()) return true;
  if (stop_ && stop_()) EndEarly(End::Stopped);
  return Stopped();
}

// ---- the end

bool ReadAlong::Finish(TempFileReport& report, TCadWriterSettings& settings) {
  // Joining first means the reader no longer touches visitFailed_ or the store once this returns.
  if (thread_.joinable()) thread_.join();
  const std::lock_guard<std::mutex> lock(mutex_);
  settings = settings_;
  // A stop that came after a complete reading, for instance from the walk, does not discard it:
  // read_ is true and the full report is returned.
  if (Stopped() && !read_) {
    report = TempFileReport{};
    return false;
  }
  report = report_;
  return read_;
}

bool ReadStoppable(TCadData& store, std::u16string_view path, TempFileReport& report,
                   const TCadStopTest& stop, bool& stopped) {
  ReadAlong reading(store, stop);
  reading.Start(path, /*beside=*/false, report.hashBytes);
  TCadWriterSettings ignored;
  const bool read = reading.Finish(report, ignored);
  stopped = reading.Stopped();
  return read && !stopped;
}
