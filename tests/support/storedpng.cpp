/*
 * Builds a whole PNG in memory and writes it out in one go. writestoredpng puts a filter byte
 * before each row, zlibstored wraps the rows in uncompressed blocks with a checksum, and putchunk
 * frames each part with its length and CRC.
 */
#include "tests/support/storedpng.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace testsupport {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  // The table is built on the first call and kept; each entry is the CRC step for one byte value.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG numbers have the high byte first: 640 becomes 00 00 02 80.
void putbig(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Length, type, data, and the CRC of type and data.
void putchunk(Bytes& out, const char type[4], const Bytes& data) {
  putbig(out, static_cast<std::uint32_t>(data.size()));
  // An index, not a pointer, since the inserts may move the buffer. It is taken after the length,
  // which the CRC must leave out.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putbig(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
Bytes zlibstored(const Bytes& raw) {
  Bytes z = {0x78, 0x01};  // deflate, 32 kB window, no dictionary; 0x7801 is a multiple of 31
  std::size_t pos = 0;
  // The test comes last so that empty input still gets one final block. A 640 x 480 picture has
  // 922080 raw bytes: 14 full blocks and a last one of 4590.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Block lengths, unlike PNG's numbers, have the low byte first, followed by their complement:
    // 4590 gives EE 11, then 11 EE.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // Both sums stay below 65521, so each fits its 16 bits.
  putbig(z, b << 16 | a);
  return z;
}

}  // namespace

bool writestoredpng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putbig(header, static_cast<std::uint32_t>(width));
  putbig(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  putchunk(png, "IHDR", header);
  // Each row starts with its filter type, 0 (none).
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  Bytes raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const std::uint8_t* line = rgb + row * static_cast<std::size_t>(y);
    raw.insert(raw.end(), line, line + row);
  }
  putchunk(png, "IDAT", zlibstored(raw));
  putchunk(png, "IEND", {});
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose comes first so that the file is closed even after a short write; its own failure counts
  // too, as buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace testsupport
