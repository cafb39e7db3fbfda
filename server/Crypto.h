#pragma once
// The few cryptographic pieces the server needs, on OpenSSL: random secrets, SHA-256, HMAC and
// URL-safe Base64 for tokens.
#include <optional>
#include <string>
#include <string_view>

namespace crypto {
// Cryptographically strong random bytes; throws std::runtime_error if the generator fails.
std::string RandomBytes(size_t count);
std::string Sha256Hex(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);
// Lower-case hexadecimal of bytes.
std::string Hex(std::string_view bytes);
// Equal length and bytes, in time that does not depend on where they differ.
bool SameBytes(std::string_view a, std::string_view b);
// URL-safe alphabet, no padding.
std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);
}  // namespace crypto
