#include "core/KpCipher.h"

#include <gtest/gtest.h>

#include "core/KpUtil.h"

namespace {

std::string Hex(const uint8_t* p, size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) out += {kHex[p[i] >> 4], kHex[p[i] & 15]};
    return out;
}

// Vectors worked out independently (Python's hashlib and the openssl command) from the
// derivation steps, so a slip in any step shows up here.
struct KnownAnswer {
    const char* password;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
};
const KnownAnswer kKnown[] = {
    {"pw", "63e06cbd95161fc85204200db0b84b1819eda22f427c51ea75624e0c36696416", "5204200db0b84b1854cb357aedf1794f",
     "hi", "9GC5nXhdpaPYQ7eiuKZnHw=="},
    // 18 UTF-16 units: the salt is the two digits "18".
    {"skyhop-device-1234", "c23899690acc5c212ff998c43ef97b826c16a9f0177e9bc6f49af9bc60ee9ef5",
     "2ff998c43ef97b82a5e20cd9fd0f1514", "{\"coin\":120,\"name\":\"하늘 점프\"}",
     "2BC/zwRPxiKoNA5+a3+KBbHzDDslTsjeVEc3LQi5tOm0ERQuKtjvTZeRDdwHrrsAcQSC6d2pSFHqYkWjdo++Hw=="},
};

TEST(KpCipherTest, DerivationAndCipherMatchKnownAnswers) {
    for (const KnownAnswer& k : kKnown) {
        SCOPED_TRACE(k.password);
        const auto derived = KpCipher::DeriveKeyAndIV(k.password);
        EXPECT_EQ(Hex(derived.key.data(), derived.key.size()), k.key);
        EXPECT_EQ(Hex(derived.iv.data(), derived.iv.size()), k.iv);
        EXPECT_EQ(KpUtil::EncryptString(k.plain, k.password), k.cipher);
        EXPECT_EQ(KpUtil::DecryptString(k.cipher, k.password), std::optional<std::string>(k.plain));
    }
}

TEST(KpCipherTest, RoundTripKeepsAnyText) {
    const std::string texts[] = {"", "plain ascii", "한국어와 日本語 and émojis 🐸🚀", std::string(1000, 'x')};
    for (const std::string& text : texts) {
        const std::string sealed = KpUtil::EncryptString(text, "device-id-ü");
        EXPECT_EQ(KpUtil::DecryptString(sealed, "device-id-ü"), text);
    }
}

TEST(KpCipherTest, SaltCountsUtf16UnitsOfThePassword) {
    EXPECT_EQ(KpCipher::Utf16Length("abcdefghij"), 10u);  // two-digit salt "10"
    EXPECT_EQ(KpCipher::Utf16Length("하늘"), 2u);          // six UTF-8 bytes, two units
    EXPECT_EQ(KpCipher::Utf16Length("🐸"), 2u);            // a surrogate pair
    // A two-digit salt must not read as the first digit alone.
    const auto ten = KpCipher::DeriveKeyAndIV("abcdefghij");
    const auto nine = KpCipher::DeriveKeyAndIV("abcdefghi");
    EXPECT_NE(ten.key, nine.key);
}

TEST(KpCipherTest, WrongPasswordAndBadInputAreFailuresNotCrashes) {
    const std::string sealed = KpUtil::EncryptString("{\"coin\":5}", "right");
    int wrong = 0;
    for (const char* pw : {"wrong", "Right", "", "right "}) wrong += !KpUtil::DecryptString(sealed, pw).has_value();
    // A wrong key fails the padding check nearly always; a lucky pad must still not crash.
    EXPECT_GE(wrong, 3);
    for (const char* bad : {"not base64!", "abc", "ab=c", "====", "QUJD", "", "9GC5nXhdpaPYQ7eiuKZnHw"})
        EXPECT_FALSE(KpUtil::DecryptString(bad, "pw").has_value()) << bad;
}

TEST(KpCipherTest, Base64FollowsTheStandardForm) {
    EXPECT_EQ(KpCipher::Base64Encode("f"), "Zg==");
    EXPECT_EQ(KpCipher::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(KpCipher::Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(KpCipher::Base64Decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
    EXPECT_EQ(KpCipher::Base64Decode("Zg=="), std::optional<std::string>("f"));
    EXPECT_FALSE(KpCipher::Base64Decode("Zg=a").has_value());
    EXPECT_FALSE(KpCipher::Base64Decode("Zg==Zm9v").has_value());
}

TEST(KpCipherTest, Utf16DecodingReplacesBrokenUnits) {
    EXPECT_EQ(KpCipher::Utf16LEToUtf8(std::string("\x00\xD8", 2)), "\xEF\xBF\xBD");  // lone high surrogate
    EXPECT_EQ(KpCipher::Utf16LEToUtf8(std::string("A\x00" "B", 3)), "A\xEF\xBF\xBD");  // odd byte count
    EXPECT_EQ(KpCipher::Utf16LEToUtf8(KpCipher::Utf8ToUtf16LE("하늘🐸")), "하늘🐸");
}

}  // namespace
