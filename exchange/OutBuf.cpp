// The output buffer: lines as UTF-8, each followed by CR LF, in blocks that
// never move.
//
// A line is encoded straight into the current block, so appending costs one
// pass over its characters and no allocation beyond the occasional new block.
// Since a line cannot hold CR or LF, the line ends alone mark where lines
// start: the index for reading single lines back is built only when asked
// for, and appending keeps no per-line bookkeeping beyond a count per block.
// Blocks a watcher gives back are filled again at once. Lone UTF-16 surrogates
// cannot be stored in UTF-8 and become U+FFFD; line breaks and NUL inside a
// line become blanks. Allocation failure throws std::bad_alloc like any
// container; nothing else fails.

#include "exchange/OutBuf.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/BlockMemory.h"
#include "platform/CodePage.h"

namespace {

// The first block is small so that a store that writes a few lines stays
// small; the others are large, to keep the block count low for huge
// selections and to let the system back them with huge pages.
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
constexpr std::size_t kMaxLine = std::numeric_limits<uint32_t>::max() - 2;
constexpr int32_t kStep = 1000;
// Keeps the capacity (count + 999) within 32 bits.
constexpr int32_t kMaxLines = 2'147'482'000;

struct LinePos {
  uint32_t block;  // in TOutBuf::Impl::blocks
  uint32_t offset;
};

struct Block {
  BlockMemory data;
  std::size_t capacity = 0;
  std::size_t fill = 0;
  int32_t lines = 0;  // lines that start in it
  bool ascii = true;  // every byte of those is below 0x80
};

// A byte that would split or end the record when read back.
inline char Mend(char c) { return (c == '\r' || c == '\n' || c == '\0') ? ' ' : c; }

}  // namespace

struct TOutBuf::Impl {
  // The blocks still held, in order; the last is the open one. Blocks a
  // watcher gave back left the front, with their lines.
  std::vector<Block> blocks;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t gone = 0;       // lines at the start that are no longer held
  bool goneAscii = true;  // those were all ASCII
  // Starts of the lines from `gone` on, extended on demand by FindLine.
  mutable std::vector<LinePos> index;
  BlockWatcher* watcher = nullptr;
  std::size_t largeBlock = kLargeBlock;

  void Clear() {
    if (watcher != nullptr && !blocks.empty()) watcher->Invalidated();
    blocks.clear();
    index.clear();
    index.shrink_to_fit();
    count = 0;
    capacity = 0;
    gone = 0;
    goneAscii = true;
  }

  void Sync(int32_t& ownerCount) {
    if (ownerCount < 0) ownerCount = 0;
    if (ownerCount < count) Truncate(ownerCount);
    ownerCount = count;
  }

  // Where line i starts; gone <= i < count.
  LinePos FindLine(int32_t i) const {
    const auto want = static_cast<std::size_t>(i - gone);
    if (index.empty()) index.push_back({0, 0});
    while (index.size() <= want) {
      const LinePos last = index.back();
      const Block& b = blocks[last.block];
      const char* start = b.data.get() + last.offset;
      const auto* lf = static_cast<const char*>(std::memchr(start, '\n', b.fill - last.offset));
      LinePos next{last.block, static_cast<uint32_t>(lf + 1 - b.data.get())};
      // The next line starts in the next block that holds one.
      while (next.offset == blocks[next.block].fill && next.block + 1 < blocks.size()) {
        next = {next.block + 1, 0};
      }
      index.push_back(next);
    }
    return index[want];
  }

  void Truncate(int32_t keep) {
    if (keep == 0) {
      Clear();
      return;
    }
    if (keep < gone) {
      // The lines to keep are partly gone: the buffer cannot hold them.
      if (watcher != nullptr) watcher->Invalidated();
      blocks.clear();
      index.clear();
      count = gone = keep;
      return;
    }
    const LinePos first = FindLine(keep);
    // Cutting into a sealed block changes bytes the watcher has been handed;
    // cutting the open one alone does not.
    if (watcher != nullptr && first.block + 1 < blocks.size()) watcher->Invalidated();
    index.resize(static_cast<std::size_t>(keep - gone));
    blocks.resize(first.block + 1);
    Block& last = blocks.back();
    last.fill = first.offset;
    last.lines = keep - LinesBefore(first.block);
    count = keep;
    // Only the block cut into can have lost its non-ASCII bytes.
    last.ascii = true;
    for (std::size_t i = 0; i < last.fill && last.ascii; ++i) {
      last.ascii = static_cast<unsigned char>(last.data[i]) < 0x80;
    }
  }

  int32_t LinesBefore(std::size_t block) const {
    int32_t n = gone;
    for (std::size_t i = 0; i < block; ++i) n += blocks[i].lines;
    return n;
  }

  // A block of at least size bytes: the one the watcher is done with when
  // it is large enough, else a new one.
  Block NewBlock(std::size_t size) {
    Block fresh;
    const char* done = watcher != nullptr ? watcher->DoneWith() : nullptr;
    if (done != nullptr) {
      // It and every block sealed before it leave the buffer, with their lines.
      std::size_t n = 0;
      while (n + 1 < blocks.size() && blocks[n].data.get() != done) ++n;
      if (n + 1 < blocks.size()) {
        for (std::size_t i = 0; i <= n; ++i) {
          gone += blocks[i].lines;
          goneAscii = goneAscii && blocks[i].ascii;
        }
        if (blocks[n].capacity >= size) {
          fresh.data = std::move(blocks[n].data);
          fresh.capacity = blocks[n].capacity;
        }
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(n + 1));
        index.clear();
      }
    }
    if (!fresh.data) {
      fresh.capacity = size;
      fresh.data = AllocateBlockMemory(size);
    }
    return fresh;
  }

  // Room for a line of at most maxSize bytes plus CR LF at the end of the
  // current block, opening a new block when it does not fit.
  char* Reserve(std::size_t maxSize) {
    if (maxSize > kMaxLine) throw std::length_error("output line too long");
    if (count >= kMaxLines) throw std::length_error("too many output lines");
    const std::size_t need = maxSize + 2;
    if (blocks.empty() || blocks.back().capacity - blocks.back().fill < need) {
      const std::size_t size = std::max(blocks.empty() && gone == 0 ? kFirstBlock : largeBlock, need);
      if (!blocks.empty() && blocks.back().fill == 0) {
        // An empty open block is replaced, not sealed: no block but the
        // open one is ever empty.
        Block replacement = NewBlock(size);
        blocks.back() = std::move(replacement);
      } else {
        // The new block first: the watcher cannot give back the block that
        // is being sealed, whose last lines may still be read back.
        Block next = NewBlock(size);
        blocks.reserve(blocks.size() + 1);  // so that push_back cannot throw once the block is sealed
        if (watcher != nullptr && !blocks.empty()) {
          watcher->BlockSealed(std::string_view(blocks.back().data.get(), blocks.back().fill));
        }
        blocks.push_back(std::move(next));
      }
    }
    Block& b = blocks.back();
    return b.data.get() + b.fill;
  }

  // Ends the line of size bytes that was written at the reserved place.
  void Commit(std::size_t size, bool ascii) {
    Block& b = blocks.back();
    char* end = b.data.get() + b.fill + size;
    end[0] = '\r';
    end[1] = '\n';
    b.fill += size + 2;
    ++b.lines;
    b.ascii = b.ascii && ascii;
    ++count;
    // The store's growth rule: capacity count + 999 at counts 1, 1001, ...
    if (count % kStep == 1 && capacity < count + kStep - 1) capacity = count + kStep - 1;
  }
};

namespace {

// Copies ASCII/UTF-8 bytes, mending line breaks; returns whether all were ASCII.
bool CopyBytes(std::string_view bytes, char* out) {
  if (bytes.empty()) return true;  // its data() may be null
  std::memcpy(out, bytes.data(), bytes.size());
  // Two reductions the compiler vectorises; records rarely hold a byte below
  // a blank, so the mending pass almost never runs.
  unsigned char high = 0, low = 0xFF;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    high |= c;
    low = c < low ? c : low;
  }
  if (low <= '\r') {
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = Mend(out[i]);
  }
  return high < 0x80;
}

// Encodes UTF-16 as UTF-8 (at most 3 bytes per code unit); returns the size.
std::size_t EncodeUtf8(std::u16string_view text, char* out, bool& ascii) {
  char* p = out;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      *p++ = Mend(static_cast<char>(c));
      continue;
    }
    ascii = false;
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      c = 0xFFFD;
    }
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace

TOutBuf::TOutBuf() : impl_(std::make_unique<Impl>()) {}

TOutBuf::~TOutBuf() = default;

void TOutBuf::Append(int32_t& count, std::u16string_view line) { Append(count, {}, line); }

void TOutBuf::AppendUtf8(int32_t& count, std::string_view line) {
  impl_->Sync(count);
  char* out = impl_->Reserve(line.size());
  impl_->Commit(line.size(), CopyBytes(line, out));
  count = impl_->count;
}

void TOutBuf::AppendRecord(int32_t& count, std::string_view record) {
  impl_->Sync(count);
  assert(std::all_of(record.begin(), record.end(), [](char c) { return c >= ' ' && c < 0x7F; }));
  char* out = impl_->Reserve(record.size());
  if (!record.empty()) std::memcpy(out, record.data(), record.size());
  impl_->Commit(record.size(), /*ascii=*/true);
  count = impl_->count;
}

void TOutBuf::Append(int32_t& count, std::string_view asciiHead, std::u16string_view text) {
  impl_->Sync(count);
  // 3 bytes per UTF-16 code unit covers every character, pairs included.
  const std::size_t room = text.size() > kMaxLine / 3 ? kMaxLine + 1 : text.size() * 3;
  char* out = impl_->Reserve(asciiHead.size() + room);
  bool ascii = CopyBytes(asciiHead, out);
  const std::size_t size = asciiHead.size() + EncodeUtf8(text, out + asciiHead.size(), ascii);
  impl_->Commit(size, ascii);
  count = impl_->count;
}

void TOutBuf::Cut(int32_t& count, int32_t keep) {
  impl_->Sync(count);
  if (keep >= 0 && keep < impl_->count) impl_->Truncate(keep);
  count = impl_->count;
}

int32_t TOutBuf::Capacity() const { return impl_->capacity; }

int32_t TOutBuf::Count() const { return impl_->count; }

std::string_view TOutBuf::LineUtf8(int32_t i) const {
  if (i < impl_->gone || i >= impl_->count) return {};
  const LinePos pos = impl_->FindLine(i);
  const Block& b = impl_->blocks[pos.block];
  const char* start = b.data.get() + pos.offset;
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', b.fill - pos.offset));
  return {start, static_cast<std::size_t>(lf - 1 - start)};
}

std::u16string TOutBuf::Line(int32_t i) const { return Utf8ToUtf16(LineUtf8(i)); }

bool TOutBuf::AllAscii() const {
  if (!impl_->goneAscii) return false;
  for (const Block& b : impl_->blocks) {
    if (!b.ascii) return false;
  }
  return true;
}

bool TOutBuf::Whole() const { return impl_->gone == 0; }

void TOutBuf::ForEachBlock(const std::function<bool(std::string_view block)>& visit) const {
  for (const Block& b : impl_->blocks) {
    if (b.fill == 0) continue;
    if (!visit(std::string_view(b.data.get(), b.fill))) return;
  }
}

void TOutBuf::Clear() { impl_->Clear(); }

void TOutBuf::SetWatcher(BlockWatcher* watcher, std::size_t blockBytes) {
  impl_->watcher = watcher;
  impl_->largeBlock = blockBytes != 0 ? std::max(blockBytes, kFirstBlock) : kLargeBlock;
}

std::string_view TOutBuf::OpenBlock() const {
  if (impl_->blocks.empty()) return {};
  const Block& b = impl_->blocks.back();
  return std::string_view(b.data.get(), b.fill);
}

void TOutBuf::ForEachSealedBlock(const std::function<void(std::string_view block)>& visit) const {
  const std::vector<Block>& blocks = impl_->blocks;
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    visit(std::string_view(blocks[i].data.get(), blocks[i].fill));
  }
}
