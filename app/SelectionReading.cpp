// The selection read on a thread of its own; see SelectionReading.h.
#include "app/SelectionReading.h"

#include <new>
#include <system_error>

SelectionReading::~SelectionReading() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

void SelectionReading::Start(TCadData& store, std::u16string path, Progress progress, Done done) {
  auto work = [this, &store, path = std::move(path), progress = std::move(progress), done = std::move(done)] {
    Read(store, path, progress);
    if (done) done();
  };
  try {
    thread_ = std::thread(work);
  } catch (const std::system_error&) {
    work();
  }
}

const SelectionRead& SelectionReading::Join() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

void SelectionReading::Read(TCadData& store, const std::u16string& path, const Progress& progress) {
  SelectionRead& r = result_;
  r.report.hashBytes = true;
  // Asked every few thousand lines on this thread: the store is this
  // thread's until the end, so its count may be read here.
  auto stop = [this, &store, &progress] {
    if (progress) progress(store.EntN);
    return stop_.load();
  };
  try {
    r.state = LoadSelection(store, path, r.report, stop, r.stopped);
    // Changed while it was read: not a selection to write back.
    if (r.report.changed != kFileUnchanged && MayConvert(r.state)) r.state = SelectionState::Unreadable;
    if (MayConvert(r.state)) {
      r.census = TakeCensus(store);
      r.unwritable = store.UnwritableEntities();
    }
  } catch (const std::bad_alloc&) {
    // What the window needs besides the store did not fit: nothing to convert.
    store.DataInit();
    store.S_Init();
    r.state = SelectionState::Unreadable;
    r.census = SxfCensus{};
    r.unwritable.clear();
  }
}
