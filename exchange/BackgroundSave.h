// Saving the temp file while the output is still being written.
//
// A BackgroundSave started before a long run of emitting hands every full
// block of the store's output buffer to a second thread, which converts it
// and writes it to the temporary file beside the target; Finish adds the last
// block and puts the file in place. What ends on disk, and the result, are
// exactly those of calling store.SaveTempFile(path) at the time of Finish:
// whenever the stream cannot stand for that (the buffer was emptied or cut
// back, the ANSI code page cannot hold a character, a write failed), Finish
// drops the stream and calls SaveTempFile itself.
//
// The store must outlive the save, and only one save may watch a store.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TCadData;

class BackgroundSave {
 public:
  BackgroundSave(TCadData& store, std::u16string_view path);
  ~BackgroundSave();  // without Finish: stops, and leaves no file behind
  BackgroundSave(const BackgroundSave&) = delete;
  BackgroundSave& operator=(const BackgroundSave&) = delete;

  // Ends the save; the result of SaveTempFile(path). Call once.
  bool Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
