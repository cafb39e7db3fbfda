#pragma once
// UTF-8 text, one code point at a time.
#include <cstddef>
#include <string_view>

namespace utf8 {
constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at byte i, moving i past it; malformed, truncated or overlong
// sequences yield U+FFFD for one byte, so every byte is consumed exactly once.
char32_t NextCodePoint(std::string_view s, size_t& i);
}  // namespace utf8
