/*
 * Issues and checks the signed tokens and keeps their keys on disk. LoadOrCreateKeys yields the
 * key list that the constructor checks and stores in keys_, and no method changes it afterwards.
 * Issue and DerivedKey use the front key, while Verify picks a key by the id written in the
 * payload. The payload layout is spelled out in both Issue and Verify, so the two must change
 * together.
 */
#include "TokenSigner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Crypto.h"
#include "engine/platform/FileText.h"

namespace {
constexpr size_t kSecretBytes = 32;

// Takes the whole text as a decimal int64 or nothing: "12x" leaves ptr short of the end, a value
// past int64 sets ec, and empty text is refused too.
std::optional<int64_t> Number(std::string_view text) {
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Writes `text` to `path` with mode 0600 unless the file exists (then false: another instance
// made it first).
bool CreateExclusive(const std::string& path, const std::string& text) {
    const std::string temp = path + ".new." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure, and fsync comes before link so that the final name refers
    // to complete contents.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    // link() refuses to replace.
    bool linked = ok && link(temp.c_str(), path.c_str()) == 0;
    unlink(temp.c_str());
    return linked;
}
}  // namespace

std::string TokenSigner::KeyIdOf(const std::string& secret) {
    return "k" + crypto::Sha256Hex("skyhop token key id|" + secret).substr(0, 8);
}

TokenSigner::TokenSigner(std::string secret) : TokenSigner(std::vector<TokenKey>{{KeyIdOf(secret), secret}}) {}

TokenSigner::TokenSigner(std::vector<TokenKey> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) throw std::invalid_argument("no token key");
    std::set<std::string> ids;
    // A '|' in an id would add a field to the payload, and Verify would then count more than six
    // parts.
    for (const TokenKey& k : keys_)
        if (k.id.empty() || k.id.find('|') != std::string::npos || !ids.insert(k.id).second)
            throw std::invalid_argument("token key ids must be distinct and plain");
}

std::string TokenSigner::Issue(const TokenClaims& claims) const {
    const TokenKey& key = keys_.front();
    std::string payload = "v3|" + key.id + "|" + claims.playerId + "|" + claims.deviceId + "|" +
                          std::to_string(claims.generation) + "|" + std::to_string(claims.expiresAtSec);
    return crypto::Base64Url(payload) + "." + crypto::Base64Url(crypto::HmacSha256(key.secret, payload));
}

std::optional<TokenClaims> TokenSigner::Verify(const std::string& token, int64_t nowSec) const {
    if (token.size() > 512) return std::nullopt;
    size_t dot = token.find('.');
    if (dot == std::string::npos) return std::nullopt;
    auto payload = crypto::FromBase64Url(std::string_view(token).substr(0, dot));
    auto mac = crypto::FromBase64Url(std::string_view(token).substr(dot + 1));
    if (!payload || !mac) return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest(*payload);
    // The views point into payload, which outlives them. The loop takes the text before each bar
    // and the last field is pushed after it, so empty fields are kept and still count towards the
    // six.
    for (size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        parts.push_back(rest.substr(0, bar));
    parts.push_back(rest);
    if (parts.size() != 6 || parts[0] != "v3") return std::nullopt;
    const TokenKey* key = nullptr;
    for (const TokenKey& k : keys_)
        if (k.id == parts[1]) key = &k;
    // The key id is read from the payload before the MAC is checked, but serves only to choose the
    // key; the claims are parsed after the match.
    if (!key || !crypto::SameBytes(*mac, crypto::HmacSha256(key->secret, *payload))) return std::nullopt;
    auto generation = Number(parts[4]);
    auto expires = Number(parts[5]);
    // The expiry second itself is already too late: with expires 1000, a nowSec of 999 passes and
    // 1000 does not.
    if (parts[2].empty() || parts[3].empty() || !generation || !expires || *expires <= nowSec) return std::nullopt;
    return TokenClaims{std::string(parts[2]), std::string(parts[3]), *generation, *expires};
}

// Changes with the front key, so whatever was made with a derived key stops matching once another
// key is put first.
std::string TokenSigner::DerivedKey(std::string_view purpose) const {
    return crypto::HmacSha256(keys_.front().secret, purpose);
}

std::string TokenSigner::NewKeyLine() {
    std::string secret = crypto::RandomBytes(kSecretBytes);
    return KeyIdOf(secret) + " " + crypto::Base64Url(secret) + "\n";
}

std::vector<TokenKey> TokenSigner::LoadOrCreateKeys(const std::string& dataDir) {
    const std::string path = dataDir + "/token-keys";
    auto text = ReadFileText(path);
    if (!text) {
        std::string first;
        if (auto legacy = ReadFileText(dataDir + "/token-secret")) {
            // The old file holds raw bytes, so even a trailing newline makes 33 and is refused.
            if (legacy->size() != kSecretBytes)
                throw std::runtime_error("token secret file has the wrong size: " + dataDir + "/token-secret");
            first = KeyIdOf(*legacy) + " " + crypto::Base64Url(*legacy) + "\n";
        } else {
            first = NewKeyLine();
        }
        // When another instance made the file first, its keys are the ones read back.
        CreateExclusive(path, "# token keys: the first signs, every one verifies\n" + first);
        text = ReadFileText(path);
        if (!text) throw std::runtime_error("cannot write the token keys in " + dataDir);
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(path.c_str(), 0600);
    std::vector<TokenKey> keys;
    std::istringstream lines(*text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number in the error is the line in the file.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string id, encoded, extra;
        fields >> id >> encoded >> extra;
        auto secret = crypto::FromBase64Url(encoded);
        if (id.empty() || !secret || secret->size() < 16 || !extra.empty())
            throw std::runtime_error(path + " line " + std::to_string(number) + " is not \"ID SECRET\"");
        keys.push_back({id, *secret});
    }
    if (keys.empty()) throw std::runtime_error(path + " holds no key");
    return keys;
}
