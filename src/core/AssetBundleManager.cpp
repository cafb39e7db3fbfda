#include "core/AssetBundleManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;

void AssetBundleManager::Awake() { GameObject::DontDestroyOnLoad(&gameObject()); }

void AssetBundleManager::StartDownload() {
    dataTableNameList.clear();
    for (DataTableList t : kAllDataTables) dataTableNameList.push_back(DataTableAssetName(t));
    assetBundleTableDict.clear();
    const bool ok = LoadLocalTables();
    auto done = OnCompleteAssetBundle;  // the callback may replace itself
    if (done) done(ok);
}

std::optional<std::string> AssetBundleManager::GetTextAsset(DataTableList table) const {
    auto it = assetBundleTableDict.find(table);
    if (it == assetBundleTableDict.end()) return std::nullopt;
    return it->second;
}

bool AssetBundleManager::LoadLocalTables() {
    const fs::path dir = Paths::Content("DataTables");
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        LOG_ERROR("tables: cannot read folder '{}': {}", dir.string(), ec.message());
        return false;
    }
    if (files.size() != kAllDataTables.size()) {
        LOG_ERROR("tables: folder '{}' holds {} table texts, expected {}", dir.string(), files.size(),
                  kAllDataTables.size());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // "DT_QH_Datas.json" and "DT_QH_Datas.xlsx.json" both name the table "DT_QH_Datas.xlsx".
        std::string stem = file.stem().string();
        if (stem.size() < 5 || stem.substr(stem.size() - 5) != ".xlsx") stem += ".xlsx";
        bool known = false;
        for (DataTableList t : kAllDataTables) {
            if (DataTableAssetName(t) != stem) continue;
            known = true;
            if (assetBundleTableDict.count(t)) break;  // the first of a name wins
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            assetBundleTableDict[t] = text.str();
        }
        if (!known) {
            LOG_ERROR("tables: '{}' is not one of the table texts", file.string());
            return false;
        }
    }
    LOG_INFO("tables: {} table texts read from '{}'", assetBundleTableDict.size(), dir.string());
    return assetBundleTableDict.size() == kAllDataTables.size();
}
