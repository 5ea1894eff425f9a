// Saving the temp file while the output is still being written; see
// BackgroundSave.h.
//
// The emitting thread queues each sealed block; the save thread writes the
// queue in order. Before the buffer frees or changes bytes it has stored, it
// tells the watcher, which drops the stream and waits until the save thread
// has let go of the block it holds.
#include "exchange/BackgroundSave.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "exchange/CadExchange.h"
#include "exchange/SaveBody.h"
#include "platform/AtomicFile.h"

struct BackgroundSave::Impl final : TOutBuf::BlockWatcher {
  TCadData& store;
  std::u16string path;
  bool utf8;  // the store's MojiCode when the save began
  bool mark;  // and its MojiBom
  AtomicFileWriter file;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string_view> queue;
  bool valid = true;    // the stream still stands for SaveTempFile
  bool busy = false;    // the save thread holds a block
  bool ending = false;  // no more blocks will come
  std::thread thread;

  Impl(TCadData& s, std::u16string_view p) : store(s), path(p), utf8(s.MojiCode), mark(s.MojiBom) {
    valid = file.Open(path) && (!utf8 || !mark || file.Write(kUtf8Mark));
    if (!valid) return;
    try {
      store.t_Mem.ForEachSealedBlock([this](std::string_view block) { queue.push_back(block); });
      thread = std::thread([this] { Run(); });
    } catch (...) {
      valid = false;
      queue.clear();
      return;
    }
    store.t_Mem.SetWatcher(this);
  }

  void BlockSealed(std::string_view block) override {
    if (block.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!valid) return;
    try {
      queue.push_back(block);
    } catch (...) {
      valid = false;
      return;
    }
    changed.notify_all();
  }

  void Invalidated() override {
    std::unique_lock<std::mutex> lock(mutex);
    valid = false;
    queue.clear();
    changed.wait(lock, [this] { return !busy; });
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
      } catch (...) {
      }
      lock.lock();
      busy = false;
      if (result != BodyResult::Written) {
        valid = false;
        queue.clear();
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
    if (whole && valid && file.Commit()) return true;
    file.Abort();
    return store.SaveTempFile(path);
  }
};

BackgroundSave::BackgroundSave(TCadData& store, std::u16string_view path)
    : impl_(std::make_unique<Impl>(store, path)) {}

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
