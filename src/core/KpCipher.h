#pragma once
// The string cipher of the older saved progress: AES-256-CBC (PKCS#7) over the UTF-16LE text,
// key and IV derived from the password with repeated SHA-1, Base64 outside.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class KpCipher {
public:
    struct KeyAndIV {
        std::array<uint8_t, 32> key{};
        std::array<uint8_t, 16> iv{};
    };

    // `text` and `password` are UTF-8. Empty on an internal library failure.
    static std::string EncryptString(std::string_view text, std::string_view password);
    // Nullopt for bad Base64, a wrong password (bad padding) or a failed decode; never throws.
    static std::optional<std::string> DecryptString(std::string_view text, std::string_view password);

    static KeyAndIV DeriveKeyAndIV(std::string_view password);

    // Standard alphabet with "=" padding; decoding skips whitespace and rejects anything else.
    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
    // UTF-8 ↔ UTF-16LE bytes; malformed sequences become U+FFFD.
    static std::string Utf8ToUtf16LE(std::string_view utf8);
    static std::string Utf16LEToUtf8(std::string_view bytes);
    static size_t Utf16Length(std::string_view utf8);
};
