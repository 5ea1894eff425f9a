// A bitmap as PNG bytes; see Png.h. The image data is a zlib stream of
// stored (uncompressed) deflate blocks: larger files, no compressor.
#include "platform/ui/Png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace ui {

namespace {

// Entry n is byte n after eight low-bit-first shifts, each XORing in the polynomial when a 1 drops
// out. Byte 128 reaches 1 after seven shifts, so the eighth makes its entry 0xEDB88320.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = CrcTable();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data but not the length, hence
// typeAt is taken after the length is written.
void Chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(out.data() + typeAt, out.size() - typeAt));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
  const uint32_t w = static_cast<uint32_t>(bitmap.width), h = static_cast<uint32_t>(bitmap.height);
  // Each row: filter type 0, then r, g, b.
  std::vector<uint8_t> raw;
  raw.reserve((static_cast<std::size_t>(w) * 3 + 1) * h);
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t p = bitmap.pixels[static_cast<std::size_t>(y) * w + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  std::size_t at = 0;
  // A stored block's length field has 16 bits, so 70000 raw bytes become blocks of 65535 and 4465.
  // Testing at the end gives even an empty image the one final block that a deflate stream needs.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    // Stored data starts on a byte boundary, so the block header fills a whole byte: 1 marks the
    // last block, 0 any other.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The length is repeated as its complement, low byte first like the length itself.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed rows, filter bytes included; unlike the block lengths it is
  // stored high byte first.
  uint32_t a = 1, b = 0;
  for (const uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, w);
  Put32(header, h);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace ui
