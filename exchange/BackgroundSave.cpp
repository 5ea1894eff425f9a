// Saving the temp file while the output is still being written; see
// BackgroundSave.h.
//
// The emitting thread queues each sealed block; the save thread writes the
// queue in order. Before the buffer frees or changes bytes it has handed
// out, it tells the watcher, which drops the stream and waits until the save
// thread has let go of the block it holds. A save that reuses blocks gives
// the written ones back in order, and keeps the emitting thread from running
// more than a few blocks ahead of the disk.
#include "exchange/BackgroundSave.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "exchange/CadExchange.h"
#include "exchange/SaveBody.h"
#include "platform/AtomicFile.h"

namespace {

// Blocks of a save that reuses them: small, since only a few are ever held.
constexpr std::size_t kReusedBlock = std::size_t{1} << 20;
// Sealed blocks that may wait for the disk before the emitting thread waits.
constexpr std::size_t kMaxWaiting = 2;

}  // namespace

struct BackgroundSave::Impl final : TOutBuf::BlockWatcher {
  TCadData& store;
  std::u16string path;
  bool utf8;  // the store's MojiCode when the save began
  bool mark;  // and its MojiBom
  Reuse reuse;
  bool reusing;
  AtomicFileWriter file;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string_view> queue;
  std::deque<const char*> done;  // written blocks to give back, oldest first
  bool valid = true;             // the stream still stands for SaveTempFile
  bool writeFailed = false;      // the file could not be made or written: the save fails
  bool busy = false;             // the save thread holds a block
  bool ending = false;           // no more blocks will come
  std::thread thread;

  Impl(TCadData& s, std::u16string_view p, Reuse r)
      : store(s),
        path(p),
        utf8(s.MojiCode),
        mark(s.MojiBom),
        reuse(std::move(r)),
        reusing(static_cast<bool>(reuse.rewrite)) {
    // Lines gone from the buffer can no longer be streamed.
    valid = store.t_Mem.Whole();
    if (valid && (!file.Open(path) || (utf8 && mark && !file.Write(kUtf8Mark)))) {
      valid = false;
      writeFailed = true;
    }
    if (!valid) {
      // A save that has failed still takes the blocks, to give them back.
      if (writeFailed && reusing) store.t_Mem.SetWatcher(this, kReusedBlock);
      return;
    }
    try {
      store.t_Mem.ForEachSealedBlock([this](std::string_view block) {
        if (!block.empty()) queue.push_back(block);
      });
      thread = std::thread([this] { Run(); });
    } catch (...) {
      valid = false;
      queue.clear();
      return;
    }
    store.t_Mem.SetWatcher(this, reusing ? kReusedBlock : 0);
  }

  void BlockSealed(std::string_view block) override {
    if (block.empty()) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (!valid) {
      // Written again by the owner or not at all: the block goes back as it
      // is, so that the pass's memory stays flat to its end.
      if (reusing) GiveBack(block);
      return;
    }
    try {
      queue.push_back(block);
    } catch (...) {
      valid = false;
      return;
    }
    changed.notify_all();
    // Blocks that are given back must not pile up in memory behind a slow disk.
    if (reusing) changed.wait(lock, [this] { return !valid || queue.size() <= kMaxWaiting; });
  }

  void Invalidated() override {
    std::unique_lock<std::mutex> lock(mutex);
    valid = false;
    queue.clear();
    done.clear();
    changed.wait(lock, [this] { return !busy; });
  }

  // Under mutex.
  void GiveBack(std::string_view block) {
    try {
      done.push_back(block.data());
    } catch (...) {
      // Not given back: the buffer takes a new block instead.
    }
  }

  const char* DoneWith() override {
    const std::lock_guard<std::mutex> lock(mutex);
    if (done.empty()) return nullptr;
    const char* block = done.front();
    done.pop_front();
    return block;
  }

  void Run() {
    std::string scratch;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return !queue.empty() || ending; });
      if (queue.empty()) return;
      const std::string_view block = queue.front();
      queue.pop_front();
      busy = true;
      lock.unlock();
      BodyResult result = BodyResult::Failed;
      try {
        result = WriteSavedBytes(file, block, !utf8, scratch);
        if (result == BodyResult::Written && reuse.written) reuse.written(block);
      } catch (...) {
        result = BodyResult::Failed;
      }
      lock.lock();
      busy = false;
      if (result != BodyResult::Written) {
        valid = false;
        writeFailed = writeFailed || result == BodyResult::Failed;
        if (reusing) {
          GiveBack(block);
          for (const std::string_view waiting : queue) GiveBack(waiting);
        }
        queue.clear();
      } else if (reusing && valid) {
        GiveBack(block);
      }
      changed.notify_all();
    }
  }

  // Stops watching, lets the save thread write what is queued (plus last,
  // when the stream is still whole) and waits for it.
  void Stop(std::string_view last) {
    store.t_Mem.SetWatcher(nullptr);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (valid && !last.empty()) {
        try {
          queue.push_back(last);
        } catch (...) {
          valid = false;
          queue.clear();
        }
      }
      ending = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
  }

  bool Finish() {
    const int32_t stored = store.t_Mem.Count();
    // SaveTempFile writes the first t_MemN lines; the stream holds them all
    // only when that is every stored line (none: it writes "hq").
    const bool whole =
        store.t_MemN == stored && stored > 0 && store.MojiCode == utf8 && store.MojiBom == mark;
    if (!whole) {
      const std::lock_guard<std::mutex> lock(mutex);
      valid = false;
      queue.clear();
    }
    Stop(whole ? store.t_Mem.OpenBlock() : std::string_view());
    // A file that could not be written fails once, with the system's
    // reason; only an output the stream cannot stand for is saved again.
    if (writeFailed || (whole && valid)) return file.Commit();
    file.Abort();
    // The buffer may have given blocks back: it is written again first.
    if (reusing && !reuse.rewrite()) return false;
    return store.SaveTempFile(path);
  }
};

BackgroundSave::BackgroundSave(TCadData& store, std::u16string_view path)
    : BackgroundSave(store, path, Reuse{}) {}

BackgroundSave::BackgroundSave(TCadData& store, std::u16string_view path, Reuse reuse)
    : impl_(std::make_unique<Impl>(store, path, std::move(reuse))) {}

BackgroundSave::~BackgroundSave() {
  if (!impl_) return;
  {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->valid = false;
    impl_->queue.clear();
  }
  impl_->Stop({});
  impl_->file.Abort();
}

bool BackgroundSave::Finish() {
  const bool ok = impl_->Finish();
  impl_.reset();
  return ok;
}
