#pragma once
// Obtains the three table texts at start-up, either from the installed "DataTables" folder or
// from the asset server (a file list, then a zip bundle cached on disk by its version), and
// loads templates and sound clips from the application's resources on first request.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/AppVersion.h"
#include "core/DataTableList.h"
#include "core/KpUtil.h"
#include "core/MonoSingleton.h"
#include "core/WebRequest.h"
#include "engine/Resources.h"

struct AudioClip;

class AssetBundleManager : public MonoSingleton<AssetBundleManager> {
public:
    // Called once when the tables are available (true) or cannot be (false).
    static inline std::function<void(bool)> OnCompleteAssetBundle = [](bool) {};

    // The asset server (host and port); both builds use the same one.
    static constexpr const char* DOMAIN_DEV = "127.0.0.1:8000";
    static constexpr const char* DOMAIN_REAL = "127.0.0.1:8000";
    // {0} server, {1} application version, {2} platform folder, {3} file.
    static constexpr const char* ROOT_ASSETBUNDLE_PATH = "http://{0}/tallstep/{1}/{2}/{3}";
    static constexpr const char* MAIN_JSONFILE = "AssetFileList.json";
    // The running version (project(VERSION)); the bundle packer uses it too.
    static constexpr const char* kApplicationVersion = kSkyhopVersion;

    std::vector<std::string> dataTableNameList;
    std::map<DataTableList, std::string> assetBundleTableDict;
    std::map<DataTableList, std::string> tableSourceDict;  // the file or bundle entry each text came from
    std::map<std::string, std::shared_ptr<AudioClip>> soundDict;  // by file name
    std::map<std::string, Resources::TemplateRecipe> prefabDict;  // by template name
    std::string currentDomain;
    std::string currentPlatform;

    // The --asset-server flag; else the stored setting "AssetServer"; else DOMAIN_REAL.
    static inline std::string serverOverride;
    static std::string ServerAddress();
    // Where downloaded bundles are kept: "<user data>/bundles".
    static std::string CacheFolder();

    void Awake() override;
    // Obtains the tables; ends by calling OnCompleteAssetBundle exactly once.
    void StartDownload();
    std::optional<std::string> GetTextAsset(DataTableList table) const;
    // Fills the tables from the installed "DataTables" folder without reporting completion.
    bool LoadLocalTables();
    // "http://{server}/tallstep/{version}/android/{file}", the file escaped as one path segment.
    std::string BuildUrl(const std::string& file) const;

    // The template stored under "Prefabs/{name}", cached on first request; null when absent.
    template <typename Name>
    const Resources::TemplateRecipe* Load_Prefab(const Name& name) {
        return LoadPrefabAt(KpUtil::GetPrefab_Path(name));
    }
    template <typename Name>
    void RemovePrefab(const Name& name) {
        prefabDict.erase(KpUtil::GetPrefab_Path(name));
    }
    // Loads the row's clips (cached by file name) into the sound info; true when the main clip
    // exists. Takes the sound table's row and the audio manager's sound info without knowing
    // either: it reads the row's file fields and fills the info's clips.
    template <typename Row, typename Info>
    bool Load_Audio(const Row& row, Info& info) {
        SoundClips clips = LoadSoundClips(row.file_path, row.file_name, row.additional_file_name1,
                                          row.additional_file_name2);
        info.mSoundData = row;
        info.mAudioClip = std::move(clips.main);
        info.mAdditionalAudioClip1 = std::move(clips.additional1);
        info.mAdditionalAudioClip2 = std::move(clips.additional2);
        return info.mAudioClip != nullptr;
    }
    struct SoundClips {
        std::shared_ptr<AudioClip> main;
        std::shared_ptr<AudioClip> additional1;  // null when the row names none ("-" or empty)
        std::shared_ptr<AudioClip> additional2;
    };
    SoundClips LoadSoundClips(const std::string& folder, const std::string& fileName,
                              const std::string& additional1, const std::string& additional2);

private:
    Routine Download();
    void Finish(bool success);
    void Request(const std::string& url, WebRequestOptions options);
    const Resources::TemplateRecipe* LoadPrefabAt(const std::string& path);
    std::shared_ptr<AudioClip> CachedClip(const std::string& folder, const std::string& fileName);

    bool downloading_ = false;
    bool requestDone_ = false;
    WebResponse response_;
};
