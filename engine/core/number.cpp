#include "engine/core/number.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace eng {

namespace {

// An unsigned integer of any size: 32-bit limbs, least significant first, no zero limb on top.
struct Big {
  std::vector<std::uint32_t> limbs;

  static Big of(std::uint64_t v) {
    Big b;
    for (; v; v >>= 32) b.limbs.push_back(static_cast<std::uint32_t>(v));
    return b;
  }
  bool zero() const { return limbs.empty(); }
  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  // this = this * m + add
  void mulAdd(std::uint32_t m, std::uint32_t add = 0) {
    std::uint64_t carry = add;
    for (std::uint32_t& l : limbs) {
      const std::uint64_t p = std::uint64_t{l} * m + carry;
      l = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }
  void mulPow10(long n) {
    for (; n >= 9; n -= 9) mulAdd(1000000000u);
    static constexpr std::uint32_t kSmall[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    mulAdd(kSmall[n]);
  }
  void shiftLeft(int bits) {
    if (zero() || bits <= 0) return;
    const int rest = bits % 32;
    if (rest) {
      std::uint32_t carry = 0;
      for (std::uint32_t& l : limbs) {
        const std::uint32_t next = l >> (32 - rest);
        l = (l << rest) | carry;
        carry = next;
      }
      if (carry) limbs.push_back(carry);
    }
    limbs.insert(limbs.begin(), static_cast<std::size_t>(bits / 32), 0u);
  }
  int bits() const {
    if (zero()) return 0;
    return 32 * static_cast<int>(limbs.size() - 1) + 32 - std::countl_zero(limbs.back());
  }
  // Bits [lo, lo + 64) as a number.
  std::uint64_t bitsFrom(int lo) const {
    std::uint64_t out = 0;
    for (int k = 63; k >= 0; --k) {
      const auto at = static_cast<std::size_t>(lo + k);
      const bool set = at / 32 < limbs.size() && ((limbs[at / 32] >> (at % 32)) & 1u);
      out = (out << 1) | (set ? 1u : 0u);
    }
    return out;
  }
  // True when a bit below position `i` is set.
  bool anyBelow(int i) const {
    const auto whole = static_cast<std::size_t>(i / 32);
    for (std::size_t w = 0; w < whole && w < limbs.size(); ++w)
      if (limbs[w]) return true;
    return whole < limbs.size() && (limbs[whole] & ((1u << (i % 32)) - 1u));
  }
  // Divides in place; the remainder.
  std::uint32_t divSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t k = limbs.size(); k-- > 0;) {
      const std::uint64_t cur = (rem << 32) | limbs[k];
      limbs[k] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }
};

int compare(const Big& a, const Big& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t k = a.limbs.size(); k-- > 0;)
    if (a.limbs[k] != b.limbs[k]) return a.limbs[k] < b.limbs[k] ? -1 : 1;
  return 0;
}

// a -= b, for a >= b.
void subtract(Big& a, const Big& b) {
  std::int64_t borrow = 0;
  for (std::size_t k = 0; k < a.limbs.size(); ++k) {
    std::int64_t d = std::int64_t{a.limbs[k]} - borrow - (k < b.limbs.size() ? b.limbs[k] : 0);
    borrow = d < 0;
    a.limbs[k] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  a.trim();
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool sameLetters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[k]) return false;
  }
  return true;
}

// (q + a part of its last unit when `sticky`) * 2^e as the nearest double, ties to even; q > 0.
double nearestDouble(std::uint64_t q, int e, bool sticky) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const int length = 64 - std::countl_zero(q);
  int top = length - 1 + e;  // the exponent of the leading bit
  if (top > 1023) return kInf;
  const int keep = top >= -1022 ? 53 : top + 1075;  // the bits a double holds there
  int shift = length - keep;
  if (shift <= 0) return std::ldexp(static_cast<double>(q << -shift), e + shift);
  std::uint64_t mant = shift >= 64 ? 0 : q >> shift;
  const bool half = shift <= 64 && ((q >> (shift - 1)) & 1u);
  const bool rest =
      sticky || (shift >= 2 && (shift - 1 >= 64 || (q & ((1ull << (shift - 1)) - 1))));
  if (half && (rest || (mant & 1u))) ++mant;
  if (mant == (1ull << 53)) {
    mant >>= 1;
    ++shift;
    if (++top > 1023) return kInf;
  }
  return std::ldexp(static_cast<double>(mant), e + shift);
}

// digits * 10^exp10, correctly rounded; digits has no leading zero and is not empty.
double decimalToDouble(const std::string& digits, long exp10) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Both the digits and the power of ten are exact doubles: one rounding, the right one.
  if (digits.size() <= 15 && exp10 >= -22 && exp10 <= 22) {
    std::uint64_t whole = 0;
    for (char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const auto v = static_cast<double>(whole);
    return exp10 < 0 ? v / kPow10[-exp10] : v * kPow10[exp10];
  }
  Big n;
  for (char c : digits) n.mulAdd(10, static_cast<std::uint32_t>(c - '0'));
  if (exp10 >= 0) {
    n.mulPow10(exp10);
    const int length = n.bits();
    if (length <= 64) return nearestDouble(n.bitsFrom(0), 0, false);
    return nearestDouble(n.bitsFrom(length - 64), length - 64, n.anyBelow(length - 64));
  }
  Big den = Big::of(1);
  den.mulPow10(-exp10);
  // Scaled so that the quotient has 63 or 64 bits; the remainder only says whether it is exact.
  const int shift = 63 - (n.bits() - den.bits());
  if (shift > 0) n.shiftLeft(shift);
  if (shift < 0) den.shiftLeft(-shift);
  std::uint64_t q = 0;
  for (int b = 63; b >= 0; --b) {
    Big t = den;
    t.shiftLeft(b);
    if (compare(n, t) >= 0) {
      subtract(n, t);
      q |= 1ull << b;
    }
  }
  return nearestDouble(q, -shift, !n.zero());
}

// The exact decimal digits of a finite double >= 0: the whole part at once, the fraction digit
// by digit as asked.
class Expansion {
 public:
  explicit Expansion(double a) {
    std::uint64_t bits;  // std::bit_cast is missing from the browser build's library
    std::memcpy(&bits, &a, sizeof bits);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((1ull << 52) - 1);
    int e = -1074;
    if (field) {
      m |= 1ull << 52;
      e = field - 1075;
    }
    if (e >= 0) {
      Big whole = Big::of(m);
      whole.shiftLeft(e);
      whole_ = decimal(whole);
      return;
    }
    const int s = -e;
    const std::uint64_t wholePart = s >= 64 ? 0 : m >> s;
    if (wholePart) whole_ = std::to_string(wholePart);
    fraction_ = Big::of(s >= 64 ? m : m & ((1ull << s) - 1));
    // The point sits on a limb boundary: each digit is what a multiplication carries past it.
    pointLimb_ = static_cast<std::size_t>((s + 31) / 32);
    fraction_.shiftLeft(static_cast<int>(pointLimb_) * 32 - s);
  }

  /// The whole part's digits; "" for 0.
  const std::string& whole() const { return whole_; }
  /// Fraction digit k (0: tenths).
  char fractionDigit(std::size_t k) {
    while (digits_.size() <= k) {
      fraction_.mulAdd(10);
      std::uint32_t d = 0;
      if (fraction_.limbs.size() > pointLimb_) {
        d = fraction_.limbs[pointLimb_];
        fraction_.limbs.resize(pointLimb_);
        fraction_.trim();
      }
      digits_ += static_cast<char>('0' + d);
    }
    return digits_[k];
  }
  /// True when every fraction digit from k on is 0.
  bool zeroFrom(std::size_t k) const {
    for (std::size_t j = k; j < digits_.size(); ++j)
      if (digits_[j] != '0') return false;
    return fraction_.zero();
  }

 private:
  static std::string decimal(Big n) {
    std::string out;
    while (!n.zero()) {
      std::uint32_t chunk = n.divSmall(1000000000u);
      for (int k = 0; k < 9; ++k, chunk /= 10)
        out.insert(out.begin(), static_cast<char>('0' + chunk % 10));
    }
    const auto first = out.find_first_not_of('0');
    return first == std::string::npos ? std::string() : out.substr(first);
  }
  std::string whole_, digits_;
  Big fraction_;
  std::size_t pointLimb_ = 0;
};

// The value rounded to `pos` decimals (ties to even) as the digits of value * 10^pos, without
// leading zeros ("" for 0); pos < 0 rounds to tens, hundreds and so on.
std::string roundedDigits(Expansion& x, int pos) {
  const std::string& whole = x.whole();
  std::string kept;
  char next = '0';
  bool sticky = false;
  if (pos >= 0) {
    kept = whole;
    for (int k = 0; k < pos; ++k) kept += x.fractionDigit(static_cast<std::size_t>(k));
    next = x.fractionDigit(static_cast<std::size_t>(pos));
    sticky = !x.zeroFrom(static_cast<std::size_t>(pos) + 1);
  } else {
    const long cut = static_cast<long>(whole.size()) + pos;
    const auto at = static_cast<std::size_t>(cut < 0 ? 0 : cut);
    if (cut >= 0) kept = whole.substr(0, at);
    if (cut >= 0 && at < whole.size()) next = whole[at];
    const std::size_t restFrom = cut >= 0 ? at + 1 : 0;
    sticky = !x.zeroFrom(0) || (restFrom < whole.size() &&
                                whole.find_first_not_of('0', restFrom) != std::string::npos);
  }
  const bool odd = !kept.empty() && ((kept.back() - '0') & 1);
  if (next > '5' || (next == '5' && (sticky || odd))) {
    std::size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[k - 1];
    }
  }
  const auto first = kept.find_first_not_of('0');
  return first == std::string::npos ? std::string() : kept.substr(first);
}

// "nan", "inf" and the sign, as printf writes them; nothing for finite values.
std::optional<std::string> special(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return std::nullopt;
}

// `digits` (the value times 10^decimals) written with the point before the last `decimals`.
// Built by appending: GCC 12 at -O3 takes insert() here for an overlapping copy (-Wrestrict).
std::string withPoint(const std::string& digits, int decimals) {
  const auto places = static_cast<std::size_t>(decimals);
  std::string out(digits.size() <= places ? places + 1 - digits.size() : 0, '0');
  out += digits;
  if (places == 0) return out;
  const std::string fraction = out.substr(out.size() - places);
  out.resize(out.size() - places);
  out += '.';
  out += fraction;
  return out;
}

}  // namespace

std::optional<double> parseNumber(std::string_view t) {
  // Digits past these change nothing but which way a tie rounds: they stand as one nonzero digit.
  constexpr std::size_t kMaxDigits = 800;
  constexpr long kMaxExponent = 100000;
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
  auto sign = [negative](double v) { return negative ? -v : v; };
  const std::string_view word = t.substr(i);
  if (sameLetters(word, "inf") || sameLetters(word, "infinity"))
    return sign(std::numeric_limits<double>::infinity());
  if (word.size() >= 3 && sameLetters(word.substr(0, 3), "nan")) {
    bool ok = word.size() == 3;
    if (word.size() >= 5 && word[3] == '(' && word.back() == ')') {
      ok = true;
      for (char c : word.substr(4, word.size() - 5)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!isDigit(c) && !letter && c != '_') ok = false;
      }
    }
    if (!ok) return std::nullopt;
    return sign(std::numeric_limits<double>::quiet_NaN());
  }
  std::string digits;  // significant digits, without leading zeros
  long exp10 = 0;
  bool any = false, dropped = false;
  auto take = [&](char c, bool fraction) {
    any = true;
    if (digits.empty() && c == '0') {
      if (fraction) --exp10;
    } else if (digits.size() < kMaxDigits) {
      digits += c;
      if (fraction) --exp10;
    } else {
      if (!fraction) ++exp10;
      dropped = dropped || c != '0';
    }
  };
  for (; i < t.size() && isDigit(t[i]); ++i) take(t[i], false);
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && isDigit(t[i]); ++i) take(t[i], true);
  if (!any) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool down = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (i == t.size() || !isDigit(t[i])) return std::nullopt;
    long e = 0;
    for (; i < t.size() && isDigit(t[i]); ++i) e = std::min(e * 10 + (t[i] - '0'), kMaxExponent);
    exp10 += down ? -e : e;
  }
  if (i != t.size()) return std::nullopt;
  if (digits.empty()) return sign(0.0);
  if (dropped) {
    digits += '1';
    --exp10;
  }
  const long lead = static_cast<long>(digits.size()) + exp10;  // value < 10^lead
  if (lead > 310) return sign(std::numeric_limits<double>::infinity());
  if (lead < -330) return sign(0.0);
  return sign(decimalToDouble(digits, exp10));
}

std::string formatFixed(double v, int decimals) {
  if (auto s = special(v)) return *s;
  Expansion x(std::fabs(v));
  std::string out = std::signbit(v) ? "-" : "";
  out += withPoint(roundedDigits(x, decimals), decimals);
  return out;
}

std::string formatGeneral(double v, int digits) {
  if (auto s = special(v)) return *s;
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  const int p = digits < 1 ? 1 : digits;
  Expansion x(std::fabs(v));
  // The decimal exponent of the leading digit.
  int exponent = static_cast<int>(x.whole().size()) - 1;
  if (x.whole().empty())
    for (std::size_t k = 0; x.fractionDigit(k) == '0'; ++k) exponent = -static_cast<int>(k) - 2;
  int pos = p - 1 - exponent;
  std::string d = roundedDigits(x, pos);
  if (static_cast<int>(d.size()) > p) {  // 9.999996 rounded up to 10.0000
    ++exponent;
    --pos;
    d.pop_back();
  }
  auto trimZeros = [](std::string s) {
    if (s.find('.') == std::string::npos) return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  if (exponent < -4 || exponent >= p) {
    std::string mantissa = trimZeros(d.size() > 1 ? d.substr(0, 1) + "." + d.substr(1) : d);
    const int e = std::abs(exponent);
    return sign + mantissa + (exponent < 0 ? "e-" : "e+") + (e < 10 ? "0" : "") + std::to_string(e);
  }
  return sign + trimZeros(withPoint(d, pos));
}

}  // namespace eng
