// Telling whether a file is still the one that was read: which file a path
// names (device and inode; on Windows the volume and the file index), its
// size and its last write time, and, where asked, a hash of its bytes. A
// reading takes them when it opens the file (FileReader::Identity); before
// anything is written in the file's place they are taken again and compared.
// The last write time alone can miss a change (a coarse clock, a copy that
// keeps the time), which the hash does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

struct FileIdentity {
  uint64_t device = 0;   // the device or volume
  uint64_t file = 0;     // the inode or file index
  int64_t size = -1;     // bytes; -1: no file was identified
  int64_t modified = 0;  // the last write time, in the system's own units
  bool Known() const { return size >= 0; }
};

// What changed between two states of a file, as flags.
enum FileChange : unsigned {
  kFileUnchanged = 0,
  kFileReplaced = 1u << 0,     // another file stands under the name now
  kFileResized = 1u << 1,      // its size changed
  kFileRewritten = 1u << 2,    // its last write time changed
  kFileGone = 1u << 3,         // nothing stands under the name now
  kFileShortRead = 1u << 4,    // the bytes read differ from its size at the open
  kFileHashDiffers = 1u << 5,  // same size and time, other bytes
};

// The identity of the file path names, links followed; false, with the
// system's reason, when there is none (kFileGone to CompareFiles).
bool IdentifyFile(std::u16string_view path, FileIdentity& identity, std::error_code& error);
// The flags that tell was from now (now not Known: kFileGone).
unsigned CompareFiles(const FileIdentity& was, const FileIdentity& now);

// A hash of a file's bytes, fed piece by piece in file order. Not for
// security: it tells a changed file from the one that was read.
class ByteHash {
 public:
  void Feed(const char* data, std::size_t size);
  uint64_t Value() const;

 private:
  uint64_t lanes_[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x85EBCA77C2B2AE63u};
  unsigned char tail_[32] = {};
  std::size_t tailSize_ = 0;
  uint64_t total_ = 0;
};

// What a reading saw of its file: the identity at the open and, when it
// hashed the bytes, their hash.
struct FileFingerprint {
  FileIdentity identity;
  bool hashed = false;
  uint64_t hash = 0;
};

// Whether path still names the file a reading saw: its identity now against
// the fingerprint's, and, when that was hashed, the hash of its bytes now.
// The flags of what changed (kFileUnchanged: nothing).
unsigned CheckFileAsRead(std::u16string_view path, const FileFingerprint& read);
