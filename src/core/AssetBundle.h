#pragma once
// A content bundle: a zip archive of named text assets (the three table texts under their
// ".xlsx" names). Reading never trusts the sizes the archive claims.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AssetBundle {
public:
    static constexpr size_t kMaxAssetBytes = 32u * 1024 * 1024;  // one asset, uncompressed
    static constexpr size_t kMaxTotalBytes = 64u * 1024 * 1024;  // the whole bundle, uncompressed

    // Nullopt (with `error` filled) when the bytes are not a readable archive.
    static std::optional<AssetBundle> OpenFile(const std::string& path, std::string* error = nullptr);
    static std::optional<AssetBundle> OpenMemory(const std::string& bytes, std::string* error = nullptr);
    // Writes the assets, in order, into a new archive at `path` (replacing it). The entries carry
    // a fixed time, so the same assets always give the same bytes.
    static bool Write(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets,
                      std::string* error = nullptr);

    // Asset names in archive order.
    const std::vector<std::string>& AssetNames() const { return names_; }
    // The first asset whose lower-case name contains `needle` in lower case.
    std::optional<std::string> FindAssetContaining(const std::string& needle) const;
    const std::string* LoadText(const std::string& name) const;

private:
    // Reads every asset of an open archive and closes it.
    static std::optional<AssetBundle> ReadAll(struct zip* archive, std::string* error);

    std::vector<std::string> names_;
    std::map<std::string, std::string> texts_;
};
