#pragma once
// Bearer tokens that verify themselves, so any instance can check any token without shared
// state: base64url(payload) "." base64url(HMAC-SHA256(secret, payload)), payload
// "v2|{player id}|{device id}|{expiry, Unix seconds}". The device is named so that removing it
// from the player ends its tokens (the routes check it still belongs to the player).
#include <cstdint>
#include <optional>
#include <string>

class TokenSigner {
public:
    explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}

    struct Claims {
        std::string playerId;
        std::string deviceId;
    };

    std::string Issue(const std::string& playerId, const std::string& deviceId, int64_t expiresAtSec) const;
    // What a well-formed, correctly signed token that has not expired at `nowSec` names.
    std::optional<Claims> Verify(const std::string& token, int64_t nowSec) const;

    // The secret in `dataDir`/token-secret: read when present (0600), else generated and written
    // with mode 0600. Throws std::runtime_error when it can be neither read nor written.
    static std::string LoadOrCreateSecret(const std::string& dataDir);

private:
    std::string secret_;
};
