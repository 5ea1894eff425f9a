// Comparing states of a file and hashing its bytes; see FileIdentity.h. The
// identity of a path or an open file comes from each OS's FileSys part.
#include "platform/FileIdentity.h"

#include <bit>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/FileSys.h"

namespace {

// Compares two identities field by field and, for a reading that was hashed, reads the file again
// to compare its bytes. ByteHash mixes blocks of 32 bytes into four lanes and keeps the rest in
// tail_ until more comes, so the hash does not depend on how the bytes were cut into pieces.
// CheckFileAsRead goes from the cheap test to the costly one: the path's identity, then the opened
// file's, then the bytes.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::size_t kBlock = 32;
constexpr std::size_t kCheckPiece = std::size_t{1} << 20;

inline uint64_t Round(uint64_t lane, uint64_t word) {
  lane += word * kPrime2;
  lane = std::rotl(lane, 31);
  return lane * kPrime1;
}

// In the machine's byte order: a hash is compared only with one taken in
// the same process.
inline uint64_t Word(const unsigned char* p) {
  // memcpy because p may have any alignment.
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

unsigned CompareFiles(const FileIdentity& was, const FileIdentity& now) {
  // Nothing else is compared here, so kFileGone comes alone; the other flags add up, as
  // kFileReplaced | kFileResized = 3.
  if (!now.Known()) return kFileGone;
  unsigned change = kFileUnchanged;
  if (now.device != was.device || now.file != was.file) change |= kFileReplaced;
  if (now.size != was.size) change |= kFileResized;
  if (now.modified != was.modified) change |= kFileRewritten;
  return change;
}

void ByteHash::Feed(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  total_ += size;
  // With 10 bytes kept and 50 coming, 22 fill the block, which is mixed in, and the last 28 become
  // the new tail.
  if (tailSize_ > 0) {
    const std::size_t take = std::min(size, kBlock - tailSize_);
    std::memcpy(tail_ + tailSize_, p, take);
    tailSize_ += take;
    p += take;
    size -= take;
    if (tailSize_ < kBlock) return;
    for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Word(tail_ + 8 * i));
    tailSize_ = 0;
  }
  // Four lanes of their own, so that the multiplications overlap.
  for (; size >= kBlock; p += kBlock, size -= kBlock) {
    lanes_[0] = Round(lanes_[0], Word(p));
    lanes_[1] = Round(lanes_[1], Word(p + 8));
    lanes_[2] = Round(lanes_[2], Word(p + 16));
    lanes_[3] = Round(lanes_[3], Word(p + 24));
  }
  std::memcpy(tail_, p, size);
  tailSize_ = size;
}

// Works on copies, so feeding may go on afterwards. Tail bytes are mixed in with their position.
uint64_t ByteHash::Value() const {
  uint64_t h = total_ * kPrime1;
  for (const uint64_t lane : lanes_) h = Round(h ^ Round(0, lane), lane) ^ (h >> 29);
  for (std::size_t i = 0; i < tailSize_; ++i) h = Round(h, tail_[i] + 0x100u * i);
  h ^= h >> 33;
  h *= kPrime2;
  return h ^ (h >> 29);
}

unsigned CheckFileAsRead(std::u16string_view path, const FileFingerprint& read) {
  FileIdentity now;
  std::error_code error;
  IdentifyFile(path, now, error);
  const unsigned change = CompareFiles(read.identity, now);
  if (change != kFileUnchanged || !read.hashed) return change;
  FileReader file;
  if (!file.Open(path)) return kFileGone;
  // The name may have passed to another file since IdentifyFile looked; this checks the one about
  // to be hashed.
  if (CompareFiles(read.identity, file.Identity()) != kFileUnchanged) return kFileReplaced;
  ByteHash hash;
  const auto piece = std::make_unique_for_overwrite<char[]>(kCheckPiece);
  int64_t bytes = 0;
  for (;;) {
    const std::ptrdiff_t got = file.Read(piece.get(), kCheckPiece);
    if (got < 0) return kFileGone;
    if (got == 0) break;
    hash.Feed(piece.get(), static_cast<std::size_t>(got));
    bytes += got;
  }
  // Tested before the hash, so kFileHashDiffers implies the same length.
  if (bytes != read.identity.size) return kFileShortRead;
  return hash.Value() == read.hash ? kFileUnchanged : kFileHashDiffers;
}
