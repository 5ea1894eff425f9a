// Saving the temp file while the output is still being written.
//
// A BackgroundSave started before a long run of emitting hands every full
// block of the store's output buffer to a second thread, which converts it
// and writes it to the temporary file beside the target; Finish adds the last
// block and puts the file in place. What ends on disk, and the result, are
// exactly those of calling store.SaveTempFile(path) at the time of Finish:
// whenever the stream cannot stand for that (the buffer was emptied or cut
// back, the ANSI code page cannot hold a character), Finish drops the stream
// and calls SaveTempFile itself. A file that cannot be made or written
// fails the save once, with the system's reason (LastSaveError), and leaves
// no file: saving it again would fail again, at the cost of a second file.
//
// For an output its owner can write again, the save may give every block it
// has written back to the buffer, to be filled again: the output then takes
// a few blocks of memory however long it grows, and fewer fresh pages. The
// buffer then no longer holds the whole output, so when the stream cannot
// stand for it at the end, Finish asks the owner to empty the output and
// write it again before it saves as SaveTempFile does. Once the stream has
// ended (written again or failed) the blocks go back unwritten, so memory
// stays flat to the end of the output either way.
//
// The store must outlive the save, and only one save may watch a store.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TCadData;

class BackgroundSave {
 public:
  // How a save reuses the buffer's blocks.
  struct Reuse {
    // Empties the store's output and writes all of it again (without a
    // save watching); false when it could not (a stop), and nothing is saved.
    std::function<bool()> rewrite;
    // Told, on the save's thread, each block of the stream once it is written
    // (UTF-8 lines with CR LF), in order; not the output of a rewrite.
    std::function<void(std::string_view block)> written;
  };

  BackgroundSave(TCadData& store, std::u16string_view path);
  BackgroundSave(TCadData& store, std::u16string_view path, Reuse reuse);
  ~BackgroundSave();  // without Finish: stops, and leaves no file behind
  BackgroundSave(const BackgroundSave&) = delete;
  BackgroundSave& operator=(const BackgroundSave&) = delete;

  // Ends the save; the result of SaveTempFile(path). Call once.
  bool Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
