// Reading a selection while a walk follows the reader; see ReadAlong.h.
#include "exchange/ReadAlong.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

// Thrown from the reader's line hook to end a reading early; OpenTempFile
// catches it like any failure and resets the store.
struct ReadCancelled {};

}  // namespace

TCadWriterSettings TCadWriterSettings::Of(const TCadData& store, bool utf8, bool mark) {
  TCadWriterSettings s;
  s.CurLGrp = store.CurLGrp;
  s.CurLay = store.CurLay;
  s.CurCol = store.CurCol;
  s.CurLtp = store.CurLtp;
  s.CurWid = store.CurWid;
  s.CurMjs = store.CurMjs;
  s.CurMjsW = store.CurMjsW;
  s.CurMjsH = store.CurMjsH;
  s.CurMjsD = store.CurMjsD;
  s.CurMjsC = store.CurMjsC;
  s.CurFont = store.CurFont;
  s.WidF = store.WidF;
  s.MojiCode = utf8;
  s.MojiBom = mark;
  return s;
}

void TCadWriterSettings::ApplyTo(TCadData& writer) const {
  writer.CurLGrp = CurLGrp;
  writer.CurLay = CurLay;
  writer.CurCol = CurCol;
  writer.CurLtp = CurLtp;
  writer.CurWid = CurWid;
  writer.CurMjs = CurMjs;
  writer.CurMjsW = CurMjsW;
  writer.CurMjsH = CurMjsH;
  writer.CurMjsD = CurMjsD;
  writer.CurMjsC = CurMjsC;
  writer.CurFont = CurFont;
  writer.WidF = WidF;
  writer.MojiCode = MojiCode;
  writer.MojiBom = MojiBom;
}

bool TCadWriterSettings::WritesAs(const TCadWriterSettings& o) const {
  return CurCol == o.CurCol && CurLtp == o.CurLtp && CurWid == o.CurWid && CurMjs == o.CurMjs &&
         CurMjsW == o.CurMjsW && CurMjsH == o.CurMjsH && CurMjsD == o.CurMjsD && CurMjsC == o.CurMjsC &&
         CurFont == o.CurFont && WidF == o.WidF && MojiCode == o.MojiCode && MojiBom == o.MojiBom;
}

ReadAlong::ReadAlong(TCadData& store) : store_(store) {}

namespace {

// Asks readStop every few thousand lines of a reading on the calling thread.
class StopWatch final : public TempReadWatch {
 public:
  StopWatch(const std::function<bool()>& readStop, uint32_t every) : readStop_(readStop), every_(every) {}
  void EncodingSettled(bool, bool) override {}
  void LineRead() override {
    if (++lines_ < every_) return;
    lines_ = 0;
    if (readStop_()) {
      stopped = true;
      throw ReadCancelled{};
    }
  }
  void Failing() override {}
  bool stopped = false;

 private:
  const std::function<bool()>& readStop_;
  const uint32_t every_;
  uint32_t lines_ = 0;
};

}  // namespace

bool ReadAlong::ReadStoppable(TCadData& store, std::u16string_view path, TempFileReport& report,
                              const std::function<bool()>& readStop, bool& stopped) {
  stopped = false;
  if (!readStop) return store.OpenTempFile(path, &report);
  StopWatch watch(readStop, kAskEveryLines);
  const bool read = store.ReadTempFile(path, &report, &watch);
  stopped = watch.stopped;
  if (stopped) report = TempFileReport{};
  return read && !stopped;
}

ReadAlong::~ReadAlong() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    walking_ = false;
    cancel_ = true;
  }
  cancelAsked_ = true;
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool ReadAlong::Start(std::u16string_view path, std::function<void(int32_t, int32_t)> visit,
                      std::function<bool()> readStop) {
  visit_ = std::move(visit);
  readStop_ = std::move(readStop);
  try {
    thread_ = std::thread(&ReadAlong::Read, this, std::u16string(path));
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void ReadAlong::Read(std::u16string path) {
  TempFileReport report;
  bool read = store_.ReadTempFile(path, &report, this);
  TCadWriterSettings last;
  if (read) {
    Visit(store_.EntN);
    try {
      // The encoding as the reading left it, whatever was told on the way.
      last = TCadWriterSettings::Of(store_, store_.MojiCode, store_.MojiBom);
    } catch (const std::bad_alloc&) {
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
      failed_ = true;
      interrupt_ = true;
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
  if (started_ && !now.WritesAs(settings_)) {
    ++version_;
    interrupt_ = true;
  }
  settings_ = std::move(now);
  published_ = entries;
  started_ = true;
}

void ReadAlong::EncodingSettled(bool utf8, bool mark) {
  utf8_ = utf8;
  mark_ = mark;
}

void ReadAlong::LineRead() {
  // Between entities too (a long run of attribute records), a stop or a
  // cancel is seen within a few thousand lines.
  if (++lines_ >= kAskEveryLines) {
    lines_ = 0;
    if (readStop_ && !stopped_ && readStop_()) stopped_ = true;
    if (stopped_ || cancelAsked_) throw ReadCancelled{};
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
    if (cancel_) throw ReadCancelled{};
    Publish(std::move(now), store_.EntN);
  }
  changed_.notify_all();
  toPublish_ = store_.EntN + kPublishEvery;
}

void ReadAlong::Failing() {
  std::unique_lock<std::mutex> lock(mutex_);
  failed_ = true;
  interrupt_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !walking_; });
}

bool ReadAlong::BeginWalk(TCadWriterSettings& settings) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return started_ || failed_; });
  if (failed_) return false;
  walking_ = true;
  interrupt_ = false;
  walkVersion_ = version_;
  settings = settings_;
  known_ = published_;
  return true;
}

int32_t ReadAlong::WaitForEntries(int64_t want) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this, want] { return published_ >= want || ended_ || interrupt_; });
  if (interrupt_ || failed_ || version_ != walkVersion_) return 0;
  known_ = published_;
  return known_;
}

bool ReadAlong::Interrupted() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return interrupt_;
}

void ReadAlong::EndWalk() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    walking_ = false;
  }
  changed_.notify_all();
}

void ReadAlong::WaitForEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ended_; });
}

bool ReadAlong::Finish(TempFileReport& report, TCadWriterSettings& settings) {
  if (thread_.joinable()) thread_.join();
  const std::lock_guard<std::mutex> lock(mutex_);
  report = report_;
  settings = settings_;
  return read_;
}

void ReadAlong::Cancel() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    cancel_ = true;
  }
  cancelAsked_ = true;
}
