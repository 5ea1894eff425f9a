// The output buffer: lines as UTF-8, each followed by CR LF, in blocks that
// never move.
//
// A line is encoded straight into the current block, so appending costs one
// pass over its characters and no allocation beyond the occasional new block.
// Since a line cannot hold CR or LF, the line ends alone mark where lines
// start: the index for reading single lines back is built only when asked
// for, and appending keeps no per-line bookkeeping. Lone UTF-16 surrogates
// cannot be stored in UTF-8 and become U+FFFD; line breaks and NUL inside a
// line become blanks. Allocation failure throws std::bad_alloc like any
// container; nothing else fails.

#include "exchange/OutBuf.h"

#include <algorithm>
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
  uint32_t block;
  uint32_t offset;
};

struct Block {
  BlockMemory data;
  std::size_t capacity = 0;
  std::size_t fill = 0;
};

// A byte that would split or end the record when read back.
inline char Mend(char c) { return (c == '\r' || c == '\n' || c == '\0') ? ' ' : c; }

}  // namespace

struct TOutBuf::Impl {
  std::vector<Block> blocks;
  int32_t count = 0;
  int32_t capacity = 0;
  bool allAscii = true;
  // Starts of the first lines, extended on demand by FindLine.
  mutable std::vector<LinePos> index;
  BlockWatcher* watcher = nullptr;

  void Clear() {
    if (watcher != nullptr && !blocks.empty()) watcher->Invalidated();
    blocks.clear();
    index.clear();
    index.shrink_to_fit();
    count = 0;
    capacity = 0;
    allAscii = true;
  }

  void Sync(int32_t& ownerCount) {
    if (ownerCount < 0) ownerCount = 0;
    if (ownerCount < count) Truncate(ownerCount);
    ownerCount = count;
  }

  // Where line i starts; 0 <= i < count.
  LinePos FindLine(int32_t i) const {
    const auto want = static_cast<std::size_t>(i);
    if (index.empty()) index.push_back({0, 0});
    while (index.size() <= want) {
      const LinePos last = index.back();
      const Block& b = blocks[last.block];
      const char* start = b.data.get() + last.offset;
      const auto* lf = static_cast<const char*>(std::memchr(start, '\n', b.fill - last.offset));
      LinePos next{last.block, static_cast<uint32_t>(lf + 1 - b.data.get())};
      if (next.offset == b.fill) next = {last.block + 1, 0};
      index.push_back(next);
    }
    return index[want];
  }

  void Truncate(int32_t keep) {
    if (keep == 0) {
      Clear();
      return;
    }
    if (watcher != nullptr) watcher->Invalidated();
    const LinePos first = FindLine(keep);
    index.resize(static_cast<std::size_t>(keep));
    if (first.offset == 0) {
      blocks.resize(first.block);
    } else {
      blocks.resize(first.block + 1);
      blocks.back().fill = first.offset;
    }
    count = keep;
    allAscii = true;
    for (const Block& b : blocks) {
      for (std::size_t i = 0; i < b.fill && allAscii; ++i) {
        allAscii = static_cast<unsigned char>(b.data[i]) < 0x80;
      }
    }
  }

  // Room for a line of at most maxSize bytes plus CR LF at the end of the
  // current block, opening a new block when it does not fit.
  char* Reserve(std::size_t maxSize) {
    if (maxSize > kMaxLine) throw std::length_error("output line too long");
    if (count >= kMaxLines) throw std::length_error("too many output lines");
    const std::size_t need = maxSize + 2;
    if (blocks.empty() || blocks.back().capacity - blocks.back().fill < need) {
      if (watcher != nullptr && !blocks.empty()) {
        watcher->BlockSealed(std::string_view(blocks.back().data.get(), blocks.back().fill));
      }
      Block b;
      b.capacity = std::max(blocks.empty() ? kFirstBlock : kLargeBlock, need);
      b.data = AllocateBlockMemory(b.capacity);
      blocks.push_back(std::move(b));
    }
    Block& b = blocks.back();
    return b.data.get() + b.fill;
  }

  // Ends the line of size bytes that was written at the reserved place.
  void Commit(std::size_t size) {
    Block& b = blocks.back();
    char* end = b.data.get() + b.fill + size;
    end[0] = '\r';
    end[1] = '\n';
    b.fill += size + 2;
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
  if (!CopyBytes(line, out)) impl_->allAscii = false;
  impl_->Commit(line.size());
  count = impl_->count;
}

void TOutBuf::Append(int32_t& count, std::string_view asciiHead, std::u16string_view text) {
  impl_->Sync(count);
  // 3 bytes per UTF-16 code unit covers every character, pairs included.
  const std::size_t room = text.size() > kMaxLine / 3 ? kMaxLine + 1 : text.size() * 3;
  char* out = impl_->Reserve(asciiHead.size() + room);
  bool ascii = CopyBytes(asciiHead, out);
  const std::size_t size = asciiHead.size() + EncodeUtf8(text, out + asciiHead.size(), ascii);
  if (!ascii) impl_->allAscii = false;
  impl_->Commit(size);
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
  if (i < 0 || i >= impl_->count) return {};
  const LinePos pos = impl_->FindLine(i);
  const Block& b = impl_->blocks[pos.block];
  const char* start = b.data.get() + pos.offset;
  const auto* lf = static_cast<const char*>(std::memchr(start, '\n', b.fill - pos.offset));
  return {start, static_cast<std::size_t>(lf - 1 - start)};
}

std::u16string TOutBuf::Line(int32_t i) const { return Utf8ToUtf16(LineUtf8(i)); }

bool TOutBuf::AllAscii() const { return impl_->allAscii; }

void TOutBuf::ForEachBlock(const std::function<bool(std::string_view block)>& visit) const {
  for (const Block& b : impl_->blocks) {
    if (b.fill == 0) continue;
    if (!visit(std::string_view(b.data.get(), b.fill))) return;
  }
}

void TOutBuf::Clear() { impl_->Clear(); }

void TOutBuf::SetWatcher(BlockWatcher* watcher) { impl_->watcher = watcher; }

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
