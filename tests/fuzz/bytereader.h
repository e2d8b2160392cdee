// Reading a fuzzer's bytes as the values a target needs. Reads from the front, so that a
// mutation near the start of an input changes its first steps; past the end every read is 0.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzsupport {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return at_ < size_ ? size_ - at_ : 0; }

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::uint16_t u16() {
    const unsigned lo = byte();
    return static_cast<std::uint16_t>(lo | (byte() << 8));
  }

  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
  }

  // Any int, biased toward the values where screen arithmetic goes wrong: the screen's edges,
  // the 16-bit limits and the int limits.
  int coordinate() {
    static constexpr int edges[] = {
        0,       -1,      1,           639,         640,         479,        480,   319,
        239,     -639,    -640,        32767,       -32768,      65535,      65536, -65536,
        INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MAX / 2, INT_MIN / 2};
    const std::uint8_t kind = byte();
    switch (kind % 4) {
      case 0:
        return edges[(kind / 4) % (sizeof edges / sizeof edges[0])];
      case 1:
        return static_cast<int>(u16() % 800) - 80;  // near the screen
      case 2:
        return static_cast<std::int16_t>(u16());
      default:
        return static_cast<int>(u32());
    }
  }

  // A small number most of the time (colours, styles, fonts), any int now and then.
  int smallint() {
    const std::uint8_t b = byte();
    if (b < 224) return static_cast<int>(b % 20) - 2;
    return coordinate();
  }

  // A NUL-terminated text of up to maxlength bytes, any byte values but NUL.
  std::string text(std::size_t maxlength) {
    const std::size_t n = byte() % (maxlength + 1);
    std::string s;
    for (std::size_t i = 0; i < n && !empty(); ++i) {
      const char c = static_cast<char>(byte());
      if (c == '\0') break;
      s.push_back(c);
    }
    return s;
  }

  // Up to n raw bytes into out; the rest zero.
  void fill(void* out, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(out);
    std::memset(p, 0, n);
    for (std::size_t i = 0; i < n && !empty(); ++i) p[i] = byte();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzzsupport
