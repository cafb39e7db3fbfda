/*
 * Derives a repeatable run seed by hashing a fixed prefix, the player id and the salt with SHA-256
 * and keeping four bytes of the digest.
 */
#include "gameplay/RunSeed.h"

#include <openssl/evp.h>

uint32_t RunSeedFor(const std::string& playerId, uint32_t salt) {
    const std::string text = "skyhop-run-seed:" + playerId + ":" + std::to_string(salt);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    // The first byte is the highest: 01 02 03 04 gives 0x01020304 on every platform.
    return static_cast<uint32_t>(digest[0]) << 24 | static_cast<uint32_t>(digest[1]) << 16 |
           static_cast<uint32_t>(digest[2]) << 8 | digest[3];
}
