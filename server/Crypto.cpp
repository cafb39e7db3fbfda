/*
 * Wraps OpenSSL's random generator, digest and HMAC in std::string values and turns bytes into
 * text. Sha256Hex passes its digest through Hex, while HmacSha256 returns the raw 32 bytes. The
 * Base64 pair only translates alphabet and padding around KpCipher's codec.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "core/KpCipher.h"

namespace crypto {
std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    // Without this check a failure could hand out the zero fill as a secret.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("random generator failed");
    return out;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(std::string_view(reinterpret_cast<const char*>(digest), size));
}

std::string Hex(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned, so 0xAF gives indexes 10 and 15, "af"; a negative char would index outside the
    // table.
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
    return std::string(reinterpret_cast<char*>(mac), size);
}

bool SameBytes(std::string_view a, std::string_view b) {
    // Sizes go first because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64Url(std::string_view bytes) {
    std::string text = KpCipher::Base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string standard;
    standard.reserve(text.size() + 3);
    for (char c : text) {
        if (c == '+' || c == '/' || c == '=') return std::nullopt;  // only the URL-safe form
        standard += c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // One leftover character carries 6 bits, less than a byte. Otherwise padding is restored: 22
    // characters gain two '=' and decode to 16 bytes.
    if (standard.size() % 4 == 1) return std::nullopt;
    while (standard.size() % 4 != 0) standard += '=';
    return KpCipher::Base64Decode(standard);
}
}  // namespace crypto
