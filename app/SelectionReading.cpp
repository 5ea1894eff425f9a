// The selection read on a thread of its own; see SelectionReading.h.
#include "app/SelectionReading.h"

#include <new>
#include <string>
#include <system_error>

#include "platform/CodePage.h"

std::u16string FirstTextTheCodePageLacks(const TCadData& store) {
  std::string bytes;
  const auto lacks = [&bytes](std::u16string_view text) {
    bytes.clear();
    return !Utf16ToAnsi(text, bytes);
  };
  for (const TCadEntText& t : store.EntText) {
    if (lacks(t.st)) return t.st;
    if (lacks(t.fo)) return t.fo;
  }
  for (const TCadEntDim& d : store.EntDim) {
    if (lacks(d.txt.st)) return d.txt.st;
    if (lacks(d.txt.fo)) return d.txt.fo;
  }
  return lacks(store.CurFont) ? store.CurFont : std::u16string();
}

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

SelectionRead SelectionReading::Join() {
  if (thread_.joinable()) thread_.join();
  return std::move(result_);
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
      if (r.report.utf16 && !store.MojiCode) r.utf8Instead = FirstTextTheCodePageLacks(store);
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
