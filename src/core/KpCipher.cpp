/*
 * Turns text into Base64 ciphertext and back. Encryption goes from UTF-8 to UTF-16LE, through AES
 * and out as Base64; decryption takes the same steps in reverse. Both directions derive key and IV
 * from the password alone, so neither has to be stored beside the text, and any change to the
 * derivation or the text encoding makes existing ciphertext unreadable. No state is kept between
 * calls.
 */
#include "core/KpCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace {
using Sha1 = std::array<uint8_t, 20>;

Sha1 Sha1Of(const std::string& bytes) {
    Sha1 out{};
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_sha1(), nullptr);
    return out;
}

std::string AsString(const Sha1& h) { return std::string(reinterpret_cast<const char*>(h.data()), h.size()); }

using utf8::kReplacement;
using utf8::NextCodePoint;

// Picks the length from the code point's size and puts six bits in each continuation byte: U+20AC
// becomes E2 82 AC. Surrogates are not filtered here; Utf16LEToUtf8 replaces lone ones before
// calling.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Writes the low byte first by arithmetic, so the result does not depend on the host's byte order.
void AppendUnit(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// AES-256-CBC with PKCS#7; nullopt when the library refuses (for decryption: bad padding).
std::optional<std::string> RunCipher(const std::string& input, const KpCipher::KeyAndIV& k, bool encrypt) {
    // The deleter frees the context on the early returns too.
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 32 spare bytes hold the last block in either direction.
    std::vector<unsigned char> out(input.size() + 32);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // The final call writes behind what the update produced, and in decryption it checks the
    // padding. Encrypting 32 bytes gives n1 = 32 and n2 = 16, hence 48 bytes in all.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n1 + n2));
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // "=" also lands here; Base64Decode handles padding before it asks for a digit.
    return -1;
}
}  // namespace

size_t KpCipher::Utf16Length(std::string_view utf8) {
    size_t n = 0;
    // NextCodePoint moves `i` forward. Code points from U+10000 up count as two units, because
    // UTF-16 stores them as a surrogate pair.
    for (size_t i = 0; i < utf8.size();) n += NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string KpCipher::Utf8ToUtf16LE(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00, written as the bytes 3D D8 00 DE.
            const char32_t v = cp - 0x10000;
            AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string KpCipher::Utf16LEToUtf8(std::string_view bytes) {
    std::string out;
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t k) {
        // The casts to unsigned char stop bytes from 0x80 up from being sign-extended into the
        // other half of the unit.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    for (size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        // A high surrogate counts only with a low one right behind it, and the bound is tested
        // before that unit is read. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    // An odd last byte is half a unit; it shows up as one replacement character instead of
    // vanishing.
    if (bytes.size() % 2) AppendUtf8(out, kReplacement);
    return out;
}

KpCipher::KeyAndIV KpCipher::DeriveKeyAndIV(std::string_view password) {
    // The salt is the decimal text of the password's length in UTF-16 units, not in bytes: a
    // single "é" takes two bytes in UTF-8 but gives "1".
    const std::string salt = std::to_string(Utf16Length(password));
    Sha1 h = Sha1Of(std::string(password) + salt);
    // With the first hash above, this makes 99 rounds; each block below adds one more over the
    // same base, told apart by its prefix.
    for (int i = 0; i < 98; ++i) h = Sha1Of(AsString(h));
    const std::string base = AsString(h);
    const Sha1 block0 = Sha1Of(base);
    const Sha1 block1 = Sha1Of("1" + base);
    const Sha1 block2 = Sha1Of("2" + base);

    KeyAndIV out;
    for (size_t i = 0; i < 20; ++i) out.key[i] = block0[i];
    // One SHA-1 block has 20 bytes and the key needs 32, so the second block supplies the last 12.
    for (size_t i = 0; i < 12; ++i) out.key[20 + i] = block1[i];
    // The first half of the IV comes from bytes 8 to 15 of block 0, not from the unused rest of
    // block 1. Ciphertext already stored depends on this layout.
    for (size_t i = 0; i < 8; ++i) out.iv[i] = block0[8 + i];
    for (size_t i = 0; i < 8; ++i) out.iv[8 + i] = block2[i];
    return out;
}

std::string KpCipher::EncryptString(std::string_view text, std::string_view password) {
    auto sealed = RunCipher(Utf8ToUtf16LE(text), DeriveKeyAndIV(password), true);
    if (!sealed) {
        LOG_ERROR("cipher: encryption failed");
        // Empty output can only mean failure: even an empty text is padded to 16 bytes, which
        // encode to 24 characters.
        return {};
    }
    return Base64Encode(*sealed);
}

std::optional<std::string> KpCipher::DecryptString(std::string_view text, std::string_view password) {
    auto bytes = Base64Decode(text);
    // CBC output is one or more whole 16-byte blocks, so any other length is refused before a key
    // is derived.
    if (!bytes || bytes->empty() || bytes->size() % 16 != 0) return std::nullopt;
    auto plain = RunCipher(*bytes, DeriveKeyAndIV(password), false);
    if (!plain) return std::nullopt;
    return Utf16LEToUtf8(*plain);
}

std::string KpCipher::Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as `i + 2 < size` because `size - 2` would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    // One byte left gives two characters and "==", so "M" becomes "TQ=="; two left give three and
    // "=", so "Ma" becomes "TWE=".
    if (const size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> KpCipher::Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    // Checked after whitespace is removed, so wrapped lines pass while text lacking its padding
    // does not.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        int pad = 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            if (c == '=') {
                // Padding only closes the text: "xx==" or "xxx=".
                if (!last || k < 2 || (k == 2 && clean[i + 3] != '=')) return std::nullopt;
                ++pad;
                // A padding place shifts in six zero bits, which keeps the earlier digits where a
                // full group would have them.
                v <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            const int d = Base64Value(c);
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Each "=" takes one byte off the group: "TQ==" gives v = 0x4D0000 and yields just "M".
        out.push_back(static_cast<char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}
