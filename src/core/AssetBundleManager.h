#pragma once
// Obtains the three table texts at start-up, from the installed "DataTables" folder.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/DataTableList.h"
#include "core/MonoSingleton.h"

class AssetBundleManager : public MonoSingleton<AssetBundleManager> {
public:
    // Called once when the tables are available (true) or cannot be (false).
    static inline std::function<void(bool)> OnCompleteAssetBundle = [](bool) {};

    std::vector<std::string> dataTableNameList;
    std::map<DataTableList, std::string> assetBundleTableDict;

    void Awake() override;
    // Obtains the tables; ends by calling OnCompleteAssetBundle exactly once.
    void StartDownload();
    std::optional<std::string> GetTextAsset(DataTableList table) const;

private:
    bool LoadLocalTables();
};
