#pragma once
// Bearer tokens that verify themselves, so any instance can check any token without shared
// state: base64url(payload) "." base64url(HMAC-SHA256(key, payload)), payload
// "v3|{key id}|{player id}|{device id}|{generation}|{expiry, Unix seconds}".
//
// The generation is the player's token generation when the token was issued: a device-secret
// reset or a deletion bumps the stored one, and every token of an older generation stops working
// (Api checks it on each request). The device is named so that removing it from the player ends
// its tokens alone (Api checks it still belongs to the player). Keys carry ids so a new key can be
// rolled in beside the old ones: the first key signs, every key verifies, and a key is retired
// once the tokens it signed have run out. Older layouts are refused: the game signs in again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TokenClaims {
    std::string playerId;
    std::string deviceId;
    int64_t generation = 0;
    int64_t expiresAtSec = 0;
};

struct TokenKey {
    std::string id;      // short text, never a secret
    std::string secret;  // raw bytes
};

class TokenSigner {
public:
    static constexpr int64_t kMinLifetimeSec = 300;  // shorter would have games sign in all the time

    // One key; its id is derived from it.
    explicit TokenSigner(std::string secret);
    // Several keys, the first signs; throws std::invalid_argument on none or a repeated id.
    explicit TokenSigner(std::vector<TokenKey> keys);

    std::string Issue(const TokenClaims& claims) const;
    // The claims of a well-formed token signed by one of the keys and not expired at `nowSec`.
    std::optional<TokenClaims> Verify(const std::string& token, int64_t nowSec) const;
    const std::string& SigningKeyId() const { return keys_.front().id; }
    // A key for another purpose, derived from the signing key.
    std::string DerivedKey(std::string_view purpose) const;

    // The keys in `dataDir`/token-keys (lines "ID SECRET", the secret base64url; '#' comments).
    // A data folder from before key ids has only `token-secret`: its key becomes the first line.
    // Without either a key is generated. Files are mode 0600. Throws std::runtime_error when the
    // keys can be neither read nor written, or a line does not read.
    static std::vector<TokenKey> LoadOrCreateKeys(const std::string& dataDir);
    // A fresh key as a line of that file.
    static std::string NewKeyLine();
    static std::string KeyIdOf(const std::string& secret);

private:
    std::vector<TokenKey> keys_;
};
