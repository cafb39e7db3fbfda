/*
 * Collects the table texts the game runs on and hands out screen templates and sound clips, each
 * kept after first use. StartDownload empties the table dictionaries, then either starts the
 * Download routine, which fetches a file list and the bundle it names, or reads the local JSON
 * folder at once. Both ways end in Finish, which passes a single success flag to
 * OnCompleteAssetBundle; GetTextAsset is meant to be asked after that. Templates and clips have
 * dictionaries of their own, which a new table load does not clear.
 */
#include "core/AssetBundleManager.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AssetBundle.h"
#include "core/AssetFileListContext.h"
#include "core/GameManager.h"
#include "core/KpJson.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/Paths.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxFileListBytes = 1u * 1024 * 1024;

// Each byte becomes two digits, high half first, so 0xA7 gives "a7" and the 20-byte digest gives
// 40 characters. CachePathFor relies on the result holding nothing but 0-9 and a-f.
std::string Sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) out += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return out;
}

// One folder per bundle URL (named by its hash, so nothing from the server reaches the path),
// one file per version inside it.
fs::path CachePathFor(const std::string& url, uint32_t version) {
    // Version 3 of a bundle lands in bundles/<40 hex digits>/3.zip under the user data folder. A
    // raised version number in the file list therefore misses the cache and leads to a download.
    return fs::path(AssetBundleManager::CacheFolder()) / Sha1Hex(url) / (std::to_string(version) + ".zip");
}

// Written beside and renamed into place, so a crash never leaves a half bundle in the cache;
// older versions of the same bundle are dropped.
void StoreInCache(const fs::path& path, const std::string& bytes) {
    // Failures go into the error code instead of being thrown. A folder that could not be made
    // shows up below, when the stream fails.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so a full disk is noticed by the test that
        // follows and not after the rename.
        out.close();
        if (!out) {
            LOG_WARN("content: cannot write the bundle cache '{}'; it will be downloaded again next time",
                     part.string());
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        LOG_WARN("content: cannot store the bundle cache '{}': {}", path.string(), ec.message());
        fs::remove(part, ec);
        return;
    }
    // Reached only once the new file is in place, so a failed store leaves the older version where
    // it was.
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec))
        if (entry.path() != path) fs::remove(entry.path(), ec);
}

// Any dot after the first character of the name counts: "BGM_1" has no extension, "BGM_1.ogg" has
// one, and so has "hit.v2".
bool HasExtension(const std::string& file) { return fs::path(file).has_extension(); }

// Sound rows come with the downloaded tables: their paths must stay inside the content folder.
bool IsContentRelative(const std::string& path) {
    const fs::path p(path);
    // The root name is tested as well because a Windows path such as "C:x" is not absolute and
    // still leaves the folder.
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole path components: "a/../b" is refused, while a file named "a..b" passes.
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}
}  // namespace

std::string AssetBundleManager::ServerAddress() {
    // The override wins over the stored "AssetServer" setting, and that wins over the built-in
    // domain. IsOpen is asked first so that the setting is not looked up in a store that has not
    // been opened.
    if (!serverOverride.empty()) return serverOverride;
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey("AssetServer")) return PlayerPrefs::GetString("AssetServer");
    return DOMAIN_REAL;
}

std::string AssetBundleManager::CacheFolder() { return Paths::UserData("bundles"); }

void AssetBundleManager::Awake() { GameObject::DontDestroyOnLoad(&gameObject()); }

void AssetBundleManager::StartDownload() {
    // Clearing while a download is still running loses nothing: Download fills the dictionaries
    // only after its last wait, in one go up to Finish.
    dataTableNameList.clear();
    for (DataTableList t : kAllDataTables) dataTableNameList.push_back(DataTableAssetName(t));
    assetBundleTableDict.clear();
    tableSourceDict.clear();
    if (GameManager::Exists() && GameManager::Instance()->isAssetBundle) {
        if (downloading_) return;  // the running download reports for both calls
        downloading_ = true;
        StartRoutine(Download());
        return;
    }
    // The local path reports before StartDownload returns, so OnCompleteAssetBundle has to be set
    // before the call.
    Finish(LoadLocalTables());
}

void AssetBundleManager::Finish(bool success) {
    // Reset before the callback runs, so that the callback can call StartDownload again for a
    // retry.
    downloading_ = false;
    auto done = OnCompleteAssetBundle;  // the callback may replace itself
    if (done) done(success);
}

// Hands back a copy, which stays valid when the next StartDownload clears the dictionary; nullopt
// when the table has not been loaded.
std::optional<std::string> AssetBundleManager::GetTextAsset(DataTableList table) const {
    auto it = assetBundleTableDict.find(table);
    if (it == assetBundleTableDict.end()) return std::nullopt;
    return it->second;
}

std::string AssetBundleManager::BuildUrl(const std::string& file) const {
    const std::string domain = currentDomain.empty() ? ServerAddress() : currentDomain;
    const std::string platform = currentPlatform.empty() ? "android" : currentPlatform;
    return "http://" + domain + "/tallstep/" + kApplicationVersion + "/" + platform + "/" +
           WebRequest::EscapeSegment(file);
}

void AssetBundleManager::Request(const std::string& url, WebRequestOptions options) {
    // There is one response slot, so requests must follow one another. The flag has to drop before
    // the request starts, or the waiting routine would go on with the previous answer.
    requestDone_ = false;
    response_ = {};
    // The weak token tells whether this component still exists when the answer arrives; without it
    // the callback would write into a destroyed object.
    WebRequest::Get(url, options, [this, alive = std::weak_ptr<const bool>(AliveToken())](WebResponse r) {
        if (alive.expired()) return;
        response_ = std::move(r);
        requestDone_ = true;
    });
}

Routine AssetBundleManager::Download() {
    // Fixed once per download, so the list and the bundle come from the same server even if the
    // setting changes between the two requests.
    currentDomain = ServerAddress();
    currentPlatform = "android";

    const std::string listUrl = BuildUrl(MAIN_JSONFILE);
    WebRequestOptions listOptions;
    listOptions.timeoutMs = 10000;
    listOptions.maxBodyBytes = kMaxFileListBytes;
    Request(listUrl, listOptions);
    co_await Until{[this] { return requestDone_; }};
    if (!response_.ok()) {
        LOG_ERROR("content: file list {} failed: {}", listUrl, response_.Describe());
        Finish(false);
        co_return;
    }
    const auto list = KpJson::Decode<AssetFileListContext>(response_.body);
    // Only the first entry is used, and the empty test must come before front(). "." and ".." are
    // refused because in a URL they name a folder, not a file.
    if (!list || list->datatable.empty() || list->datatable.front().uri.empty() ||
        list->datatable.front().uri == "." || list->datatable.front().uri == "..") {
        LOG_ERROR("content: {} is not a file list naming a bundle", listUrl);
        Finish(false);
        co_return;
    }
    const AssetFileInfo info = list->datatable.front();
    const std::string bundleUrl = BuildUrl(info.uri);
    const fs::path cachePath = CachePathFor(bundleUrl, info.version);

    std::optional<AssetBundle> bundle;
    std::string error;
    std::error_code ec;
    // An unreadable cached file leaves `bundle` empty, so control falls through to the download
    // below as if nothing had been cached.
    if (fs::exists(cachePath, ec)) {
        bundle = AssetBundle::OpenFile(cachePath.string(), &error);
        if (bundle) {
            LOG_INFO("content: bundle {} version {} read from the cache", bundleUrl, info.version);
        } else {
            LOG_WARN("content: cached bundle '{}' is unreadable ({}); downloading it again", cachePath.string(), error);
            fs::remove(cachePath, ec);
        }
    }
    if (!bundle) {
        WebRequestOptions bundleOptions;
        bundleOptions.timeoutMs = 60000;
        Request(bundleUrl, bundleOptions);
        co_await Until{[this] { return requestDone_; }};
        if (!response_.ok()) {
            LOG_ERROR("content: bundle {} failed: {}", bundleUrl, response_.Describe());
            Finish(false);
            co_return;
        }
        bundle = AssetBundle::OpenMemory(response_.body, &error);
        if (!bundle) {
            LOG_ERROR("content: bundle {} is unreadable: {}", bundleUrl, error);
            Finish(false);
            co_return;
        }
        // Stored only after the bytes opened as a bundle. A failed store is just logged, since
        // this session reads the tables from memory.
        StoreInCache(cachePath, response_.body);
        LOG_INFO("content: bundle {} version {} downloaded", bundleUrl, info.version);
    }
    // Frees the downloaded body; the bundle holds its own texts by now.
    response_ = {};

    bool success = true;
    // Names and table ids are paired by index, which works because StartDownload builds the name
    // list in kAllDataTables order.
    for (size_t i = 0; i < kAllDataTables.size() && i < dataTableNameList.size(); ++i) {
        const std::string& tableName = dataTableNameList[i];
        const auto asset = bundle->FindAssetContaining(tableName);
        const std::string* text = asset ? bundle->LoadText(*asset) : nullptr;
        if (!text) {
            LOG_ERROR("content: bundle {} holds no table '{}'", bundleUrl, tableName);
            success = false;
            break;
        }
        // The source is noted only when the text was really inserted, so the two dictionaries stay
        // in step.
        if (assetBundleTableDict.try_emplace(kAllDataTables[i], *text).second)
            tableSourceDict[kAllDataTables[i]] = bundleUrl + " (" + *asset + ")";
    }
    Finish(success);
}

bool AssetBundleManager::LoadLocalTables() {
    const fs::path dir = Paths::Content("DataTables");
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A folder that cannot be opened gives an empty loop and sets the error code, so it is told
    // apart here from a folder with too few files.
    if (ec) {
        LOG_ERROR("tables: cannot read folder '{}': {}", dir.string(), ec.message());
        return false;
    }
    if (files.size() != kAllDataTables.size()) {
        LOG_ERROR("tables: folder '{}' holds {} table texts, expected {}", dir.string(), files.size(),
                  kAllDataTables.size());
        return false;
    }
    // Directory order is unspecified; sorting makes the winner of a doubled name predictable:
    // "DT_QH_Datas.json" comes before "DT_QH_Datas.xlsx.json".
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // "DT_QH_Datas.json" and "DT_QH_Datas.xlsx.json" both name the table "DT_QH_Datas.xlsx".
        std::string stem = file.stem().string();
        // stem() has removed only ".json". The length test comes first because size() - 5 would
        // wrap around for a shorter name.
        if (stem.size() < 5 || stem.substr(stem.size() - 5) != ".xlsx") stem += ".xlsx";
        bool known = false;
        for (DataTableList t : kAllDataTables) {
            if (DataTableAssetName(t) != stem) continue;
            known = true;
            if (assetBundleTableDict.count(t)) break;  // the first of a name wins
            auto text = ReadFileText(file.string());
            if (!text) {
                LOG_ERROR("tables: '{}' could not be read", file.string());
                return false;
            }
            assetBundleTableDict[t] = std::move(*text);
            tableSourceDict[t] = file.string();
        }
        if (!known) {
            LOG_ERROR("tables: '{}' is not one of the table texts", file.string());
            return false;
        }
    }
    // The file count alone does not prove a full set: if one table is there under both spellings
    // and another is absent, the count matches but the dictionary ends up one short.
    if (assetBundleTableDict.size() != kAllDataTables.size()) {
        LOG_ERROR("tables: folder '{}' holds a table text twice", dir.string());
        return false;
    }
    LOG_INFO("tables: {} table texts read from '{}'", assetBundleTableDict.size(), dir.string());
    return true;
}

const Resources::TemplateRecipe* AssetBundleManager::LoadPrefabAt(const std::string& path) {
    if (auto it = prefabDict.find(path); it != prefabDict.end()) return &it->second;
    // Templates may be registered under the bare screen name as well as under "Prefabs/…".
    const std::string bare = path.rfind("Prefabs/", 0) == 0 ? path.substr(8) : path;
    const std::string name = Resources::HasTemplate(path) ? path : Resources::HasTemplate(bare) ? bare : "";
    if (name.empty()) {
        LOG_ERROR("content: no template '{}'", path);
        return nullptr;
    }
    // The recipe captures the resolved name by value and is stored under the path as asked for, so
    // later calls skip the lookup.
    auto [it, added] = prefabDict.emplace(path, [name](GameObject* parent) { return Resources::Instantiate(name, parent); });
    return &it->second;
}

std::shared_ptr<AudioClip> AssetBundleManager::CachedClip(const std::string& folder, const std::string& fileName) {
    // The key is the file name without its folder, so sound names have to be unique across
    // folders.
    if (auto it = soundDict.find(fileName); it != soundDict.end()) return it->second;
    std::string path = folder + fileName;
    if (!IsContentRelative(path)) {
        LOG_ERROR("content: sound file '{}' lies outside the content folder; not loaded", path);
        return nullptr;
    }
    // A name without an extension is a resource name; the clip file carries one.
    if (!HasExtension(fileName)) {
        std::error_code ec;
        // ".wav" is preferred when both files exist; with neither, the path goes to LoadClip
        // without an extension.
        for (const char* ext : {".wav", ".ogg"})
            if (fs::exists(Paths::Content(folder + fileName + ext), ec)) {
                path += ext;
                break;
            }
    }
    auto clip = Resources::LoadClip(path);
    // A failed load is not remembered, so the next request for the name tries again.
    if (clip) soundDict[fileName] = clip;
    return clip;
}

AssetBundleManager::SoundClips AssetBundleManager::LoadSoundClips(const std::string& folder, const std::string& fileName,
                                                                  const std::string& additional1,
                                                                  const std::string& additional2) {
    // An empty name or "-" means that the row has no such additional clip.
    auto named = [](const std::string& n) { return !n.empty() && n != "-"; };
    CachedClip(folder, fileName);
    if (named(additional1)) CachedClip(folder, additional1);
    if (named(additional2)) CachedClip(folder, additional2);
    auto cached = [this](const std::string& n) -> std::shared_ptr<AudioClip> {
        auto it = soundDict.find(n);
        return it == soundDict.end() ? nullptr : it->second;
    };
    return {cached(fileName), named(additional1) ? cached(additional1) : nullptr,
            named(additional2) ? cached(additional2) : nullptr};
}
