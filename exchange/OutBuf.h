// The output buffer t_Mem: the lines of the temp file to be written, in order.
//
// Lines are kept as UTF-8 bytes, each followed by CR LF, in large blocks that
// never move, so a million lines cost one copy of their text and saving writes
// the blocks as they stand. The line count follows the store's growth rule
// (capacity in steps of 1000 lines); the owner keeps the count in t_MemN.
//
// A watcher that writes the blocks out as they fill (BackgroundSave) may hand
// back the blocks it has written, to be filled again: the buffer then holds
// the last blocks only, and the lines before them are gone (Whole() is
// false). Saving such a buffer fails; its owner writes the output again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TOutBuf {
 public:
  TOutBuf();
  ~TOutBuf();
  TOutBuf(const TOutBuf&) = delete;
  TOutBuf& operator=(const TOutBuf&) = delete;

  // Appends one line; count is the owner's line count (t_MemN), raised by one.
  void Append(int32_t& count, std::u16string_view line);
  // The same for a line already in UTF-8.
  void AppendUtf8(int32_t& count, std::string_view line);
  // The same for a record the caller has built of printable ASCII alone (a
  // keyword and numbers): stored as it is, without looking for line breaks.
  void AppendRecord(int32_t& count, std::string_view record);
  // The same for one line made of an ASCII head and a text (the records that
  // end in a name or a text field), without building the line first.
  void Append(int32_t& count, std::string_view asciiHead, std::u16string_view text);
  // All three: a CR, LF or NUL inside a line would end the record early when
  // the file is read back, so a blank is stored in its place. A count below
  // the lines stored drops the lines from count on first; a count above them
  // is taken as the lines stored.

  // Drops the lines from keep on at once; count (the owner's) becomes the
  // lines left. A keep outside 0..count changes nothing.
  void Cut(int32_t& count, int32_t keep);

  int32_t Capacity() const;  // in lines: 0, 1000, 2000, ...
  int32_t Count() const;     // lines stored
  // Line i as UTF-16 / as stored (without its line end); 0 <= i < count.
  // A line that is gone reads as empty.
  std::u16string Line(int32_t i) const;
  std::string_view LineUtf8(int32_t i) const;
  // True when every byte of every line is below 0x80.
  bool AllAscii() const;
  // True while no line is gone: the buffer holds every line counted.
  bool Whole() const;

  // Visits the stored bytes (lines with CR LF) in order, block by block.
  void ForEachBlock(const std::function<bool(std::string_view block)>& visit) const;

  // Releases everything; the owner sets its count to 0.
  void Clear();

  // Told, on the appending thread, about every block that is full (its bytes
  // will not change again) and about any change to bytes already handed out
  // as sealed (Clear, or a count that drops lines of a sealed block). Blocks
  // handed out stay valid until the buffer is invalidated or destroyed, or
  // until the watcher gives them back.
  class BlockWatcher {
   public:
    virtual void BlockSealed(std::string_view block) = 0;
    virtual void Invalidated() = 0;
    // A sealed block the watcher is done with, to be filled again (its lines
    // are then gone, and so are those of every block sealed before it), or
    // nullptr. Blocks come back in the order they were sealed. Asked on the
    // appending thread whenever a new block is needed.
    virtual const char* DoneWith() { return nullptr; }

   protected:
    ~BlockWatcher() = default;
  };
  // At most one watcher; nullptr removes it. blockBytes, when not 0, is the
  // size of the blocks opened from now on (a watcher that gives blocks back
  // keeps the buffer small with smaller ones).
  void SetWatcher(BlockWatcher* watcher, std::size_t blockBytes = 0);
  // The bytes not yet handed to a watcher as sealed: the last block's.
  std::string_view OpenBlock() const;
  // The full blocks, in order, for a watcher that starts late.
  void ForEachSealedBlock(const std::function<void(std::string_view block)>& visit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
