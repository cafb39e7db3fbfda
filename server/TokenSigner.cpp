#include "TokenSigner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

#include "Crypto.h"
#include "engine/platform/FileText.h"

namespace {
constexpr size_t kSecretBytes = 32;
}

std::string TokenSigner::Issue(const std::string& playerId, const std::string& deviceId,
                               int64_t expiresAtSec) const {
    std::string payload = "v2|" + playerId + "|" + deviceId + "|" + std::to_string(expiresAtSec);
    return crypto::Base64Url(payload) + "." + crypto::Base64Url(crypto::HmacSha256(secret_, payload));
}

std::optional<TokenSigner::Claims> TokenSigner::Verify(const std::string& token, int64_t nowSec) const {
    if (token.size() > 512) return std::nullopt;
    size_t dot = token.find('.');
    if (dot == std::string::npos) return std::nullopt;
    auto payload = crypto::FromBase64Url(std::string_view(token).substr(0, dot));
    auto mac = crypto::FromBase64Url(std::string_view(token).substr(dot + 1));
    if (!payload || !mac || !crypto::SameBytes(*mac, crypto::HmacSha256(secret_, *payload)))
        return std::nullopt;
    // Signed by us, so the layout holds; still read it strictly. Tokens of the older layout named
    // no device and are refused: the game signs in again.
    if (payload->rfind("v2|", 0) != 0) return std::nullopt;
    const size_t playerEnd = payload->find('|', 3);
    const size_t bar = payload->rfind('|');
    if (playerEnd == std::string::npos || playerEnd <= 3 || bar <= playerEnd + 1) return std::nullopt;
    int64_t expires = 0;
    const char* end = payload->data() + payload->size();
    auto [ptr, ec] = std::from_chars(payload->data() + bar + 1, end, expires);
    if (ec != std::errc{} || ptr != end || expires <= nowSec) return std::nullopt;
    return Claims{payload->substr(3, playerEnd - 3), payload->substr(playerEnd + 1, bar - playerEnd - 1)};
}

std::string TokenSigner::LoadOrCreateSecret(const std::string& dataDir) {
    const std::string path = dataDir + "/token-secret";
    if (auto existing = ReadFileText(path)) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
        if (existing->size() != kSecretBytes)
            throw std::runtime_error("token secret file has the wrong size: " + path);
        return *existing;
    }
    std::string secret = crypto::RandomBytes(kSecretBytes);
    const std::string temp = path + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write the token secret in " + dataDir);
    bool ok =
        write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && fsync(fd) == 0;
    close(fd);
    // link() refuses to replace: when another instance created the secret first, use theirs.
    bool linked = ok && link(temp.c_str(), path.c_str()) == 0;
    unlink(temp.c_str());
    if (!linked) {
        if (auto theirs = ReadFileText(path); theirs && theirs->size() == kSecretBytes) return *theirs;
        throw std::runtime_error("cannot write the token secret in " + dataDir);
    }
    return secret;
}
