// A real with a 64-bit significand, every operation rounded to nearest, ties to even: the
// extended precision of the x87, done in integers so that the variates come out the same on
// every machine, with or without such hardware (WebAssembly has none).
#pragma once

#include <bit>  // countl_zero; bit casts use the builtin, as not every library has std::bit_cast
#include <cstdint>

namespace model {

class Extended {
 public:
  constexpr Extended() = default;
  // Exact for every finite float and double, and so for every integer up to 2^53.
  constexpr explicit Extended(double x) {
    const auto bits = __builtin_bit_cast(std::uint64_t, x);
    neg_ = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0) {
      if (mantissa == 0) return;  // a zero keeps its sign
      const int shift = std::countl_zero(mantissa);
      sig_ = mantissa << shift;
      exp_ = -1074 - shift;
    } else {
      sig_ = (mantissa | (std::uint64_t{1} << 52)) << 11;
      exp_ = field - 1023 - 63;
    }
  }

  // The nearest float, ties to even; a value too small for a subnormal gives a signed zero.
  // Finite values only: nothing here produces an infinity or a NaN from finite inputs.
  constexpr float tofloat() const {
    const std::uint32_t sign = neg_ ? 0x80000000u : 0u;
    if (sig_ == 0) return __builtin_bit_cast(float, sign);
    const int top = exp_ + 63;  // the value lies in [2^top, 2^(top + 1))
    // Bits of the significand that a float keeps: 24, fewer for a subnormal.
    const int keep = top >= -126 ? 24 : top + 150;
    if (keep < 0) return __builtin_bit_cast(float, sign);
    const int drop = 64 - keep;
    std::uint64_t kept = drop == 64 ? 0 : sig_ >> drop;
    const std::uint64_t rest = drop == 64 ? sig_ : sig_ & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    kept += (rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0;
    if (keep < 24) return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(kept));
    // 24 bits with the leading one; a carry out of them moves the value up an octave.
    int biased = top + 127;
    if (kept == (std::uint64_t{1} << 24)) {
      kept >>= 1;
      ++biased;
    }
    if (biased >= 255) return __builtin_bit_cast(float, sign | 0x7F800000u);
    return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(biased) << 23 |
                                         (static_cast<std::uint32_t>(kept) & 0x7FFFFFu));
  }

  // significand * 2^exponent, the significand's top bit set.
  static constexpr Extended fromparts(bool negative, int exponent, std::uint64_t significand) {
    Extended r;
    r.neg_ = negative;
    r.exp_ = exponent;
    r.sig_ = significand;
    return r;
  }

  // The value is significand * 2^exponent; the significand is 0 for zero, else at least 2^63.
  constexpr std::uint64_t significand() const { return sig_; }
  constexpr int exponent() const { return exp_; }
  constexpr bool negative() const { return neg_; }

  constexpr Extended operator-() const {
    Extended r = *this;
    r.neg_ = !neg_;
    return r;
  }

  friend constexpr Extended operator*(Extended x, Extended y) {
    if (x.sig_ == 0 || y.sig_ == 0) return zero(x.neg_ != y.neg_);
    const Wide p = multiply(x.sig_, y.sig_);
    return rounded(x.neg_ != y.neg_, x.exp_ + y.exp_ + 64, p.hi, p.lo, false);
  }

  // The divisor must not be zero.
  friend constexpr Extended operator/(Extended x, Extended y) {
    if (x.sig_ == 0) return zero(x.neg_ != y.neg_);
    const bool neg = x.neg_ != y.neg_;
    if ((y.sig_ & 0xFFFFFFFFu) == 0) {
      // A divisor of 32 significant bits or fewer (every float): long division in 32-bit
      // digits, x.sig * 2^64 / d, 96 or 97 bits of quotient.
      const std::uint64_t d = y.sig_ >> 32;
      std::uint64_t q[4];
      std::uint64_t r = 0;
      const std::uint64_t digits[4] = {x.sig_ >> 32, x.sig_ & 0xFFFFFFFFu, 0, 0};
      for (int i = 0; i < 4; ++i) {
        const std::uint64_t n = r << 32 | digits[i];
        q[i] = n / d;
        r = n % d;
      }
      return rounded(neg, x.exp_ - y.exp_ - 32, q[0] << 32 | q[1], q[2] << 32 | q[3], r != 0);
    }
    // Any other divisor: one quotient bit at a time, x.sig * 2^127 / y.sig in 128 bits. The
    // remainder, doubled each step, may pass 2^64 by one bit, kept in `over`.
    std::uint64_t r = x.sig_, hi = 0, lo = 0;
    bool over = false;
    for (int i = 0; i < 128; ++i) {
      const bool bit = over || r >= y.sig_;
      if (bit) r -= y.sig_;  // with `over`, the true remainder is r + 2^64: the wrap is right
      hi = hi << 1 | lo >> 63;
      lo = lo << 1 | (bit ? 1 : 0);
      over = (r >> 63) != 0;
      r <<= 1;
    }
    return rounded(neg, x.exp_ - y.exp_ - 63, hi, lo, over || r != 0);
  }

  friend constexpr Extended operator+(Extended x, Extended y) {
    if (y.sig_ == 0) return x.sig_ == 0 ? zero(x.neg_ && y.neg_) : x;
    if (x.sig_ == 0) return y;
    // x is the larger in magnitude. Selects rather than branches: which one is larger is a
    // coin toss in the uniforms, and a mispredicted jump costs more than the arithmetic.
    const bool swap = y.exp_ > x.exp_ || (y.exp_ == x.exp_ && y.sig_ > x.sig_);
    const Extended big = swap ? y : x, small = swap ? x : y;
    x = big;
    y = small;
    const int d = x.exp_ - y.exp_;
    // y's significand at x's scale, 128 bits, and whether bits fell off below them.
    std::uint64_t yhi = 0, ylo = 0;
    bool sticky = false;
    if (d < 64) {
      yhi = y.sig_ >> d;
      ylo = (y.sig_ << 1) << (63 - d);  // y.sig << (64 - d), and 0 for d = 0
    } else if (d < 128) {
      ylo = d == 64 ? y.sig_ : y.sig_ >> (d - 64);
      sticky = d > 64 && (y.sig_ << (128 - d)) != 0;
    } else {
      sticky = true;
    }
    std::uint64_t hi = x.sig_, lo = 0;
    int e = x.exp_;
    if (x.neg_ == y.neg_) {
      lo = ylo;
      const std::uint64_t sum = hi + yhi;
      const bool carry = sum < hi;
      hi = sum;
      if (carry) {
        sticky = sticky || (lo & 1) != 0;
        lo = lo >> 1 | hi << 63;
        hi = hi >> 1 | std::uint64_t{1} << 63;
        ++e;
      }
    } else {
      // x - (y + a sliver) = (x - y - 1 unit) + (1 - sliver), the sliver still showing.
      const std::uint64_t borrowlo = sticky ? 1 : 0;
      const std::uint64_t sublo = ylo + borrowlo;
      const bool c1 = sublo < ylo;
      lo = 0 - sublo;
      const bool b1 = sublo != 0;  // 0 - sublo borrows unless sublo is 0
      hi = hi - yhi - ((b1 || c1) ? 1 : 0);
      if (hi == 0 && lo == 0 && !sticky) return zero(false);  // exact cancellation: +0
    }
    return rounded(x.neg_, e, hi, lo, sticky);
  }

  friend constexpr Extended operator-(Extended x, Extended y) { return x + -y; }

 private:
  struct Wide {
    std::uint64_t hi, lo;
  };

  static constexpr Extended zero(bool neg) {
    Extended z;
    z.neg_ = neg;
    return z;
  }

  static constexpr Wide multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFFu;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & 0xFFFFFFFFu)};
  }

  // (hi * 2^64 + lo) * 2^(e - 64), plus less than one unit of lo if sticky, rounded to 64
  // significant bits. Left shifts bring in zeros; a sticky remainder only comes with a
  // shift of a bit or none, so it stays below the rounding point.
  static constexpr Extended rounded(bool neg, int e, std::uint64_t hi, std::uint64_t lo,
                                    bool sticky) {
    if (hi == 0) {
      if (lo == 0) return zero(neg);
      hi = lo;
      lo = 0;
      e -= 64;
    }
    const int shift = std::countl_zero(hi);
    hi = hi << shift | (lo >> 1) >> (63 - shift);  // lo >> (64 - shift), and 0 for no shift
    lo <<= shift;
    e -= shift;
    const bool half = (lo >> 63) != 0;
    const bool beyond = (lo << 1) != 0 || sticky;
    hi += (half && (beyond || (hi & 1) != 0)) ? 1 : 0;
    if (hi == 0) {  // rounded up to the next power of two
      hi = std::uint64_t{1} << 63;
      ++e;
    }
    Extended r;
    r.neg_ = neg;
    r.exp_ = e;
    r.sig_ = hi;
    return r;
  }

  bool neg_ = false;
  int exp_ = 0;
  std::uint64_t sig_ = 0;  // 0 for zero, else its top bit is set; the value is sig * 2^exp
};

}  // namespace model
