// bundle_packer: packs the three table texts into a content bundle and writes the file list
// beside it, laid out as the game asks for them, so any static HTTP server can serve the folder:
//
//     bundle_packer --tables content/tables --out build/bundle
//     python3 -m http.server 8000 -d build/bundle
//     skyhop --asset-bundle --asset-server 127.0.0.1:8000
//
// The version defaults to a hash of the texts, so a changed table always makes a new version
// and an unchanged one is never downloaded again.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/AssetBundle.h"
#include "core/AssetBundleManager.h"
#include "core/AssetFileListContext.h"
#include "core/DataTableList.h"
#include "core/KpJson.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: bundle_packer [--tables DIR] [--out DIR] [--version N] [--uri NAME] [--app-version V]\n"
                 "                     [--platform NAME]\n");
    return 2;
}

// Each byte is xored in before the multiplication, and the uint32_t product wraps. The running
// hash comes in as h and goes back out, so several texts can be chained by passing one result into
// the next call.
uint32_t Fnv1a(const std::string& text, uint32_t h) {
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// These names become single path components below the output folder, so separators, "." and ".."
// are refused, as is an empty name. "tables.bundle" passes and "a/b" does not.
bool IsPlainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos;
}
}  // namespace

int main(int argc, char** argv) {
    fs::path tables = "content/tables", out = "bundle";
    std::string uri = "tables.bundle", appVersion = AssetBundleManager::kApplicationVersion, platform = "android";
    uint32_t version = 0;
    bool versionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string v = argv[++i];
        if (a == "--tables") {
            tables = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--uri") {
            uri = v;
        } else if (a == "--app-version") {
            appVersion = v;
        } else if (a == "--platform") {
            platform = v;
        } else if (a == "--version") {
            // The whole value has to be a decimal number that fits uint32_t. "12x" stops at the x
            // and fails the end check, while a sign or an overflow sets ec.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), version);
            if (ec != std::errc{} || p != v.data() + v.size()) return Usage();
            versionGiven = true;
        } else {
            return Usage();
        }
    }
    if (!IsPlainName(uri) || !IsPlainName(appVersion) || !IsPlainName(platform)) {
        std::fprintf(stderr, "bundle_packer: --uri, --app-version and --platform are single names\n");
        return 2;
    }

    std::vector<std::pair<std::string, std::string>> assets;
    uint32_t hash = 2166136261u;
    for (DataTableList t : kAllDataTables) {
        const std::string asset = DataTableAssetName(t);  // "DT_QH_Datas.xlsx"
        // The last five characters, ".xlsx", are replaced: "DT_QH_Datas.xlsx" is read from
        // "DT_QH_Datas.json". The bundle entry keeps the .xlsx name.
        const fs::path file = tables / (asset.substr(0, asset.size() - 5) + ".json");
        const auto text = ReadFileText(file.string());
        if (!text) {
            std::fprintf(stderr, "bundle_packer: cannot read '%s'\n", file.string().c_str());
            return 1;
        }
        // The parse only checks the syntax; its result is dropped and the text goes into the
        // bundle as read.
        if (KpDoc::parse(*text, nullptr, false).is_discarded()) {
            std::fprintf(stderr, "bundle_packer: '%s' is not JSON\n", file.string().c_str());
            return 1;
        }
        // The asset name is hashed along with the text, so renaming a table changes the version
        // too. The chain also depends on the order of kAllDataTables.
        hash = Fnv1a(asset + '\n' + *text, hash);
        assets.emplace_back(asset, *text);
    }
    // A derived hash of 0 is replaced by 1, so a computed version is never 0. A number given with
    // --version is used as it is.
    if (!versionGiven) version = hash == 0 ? 1 : hash;

    const fs::path folder = out / "tallstep" / appVersion / platform;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    // ec is tested first, so the bundle is written only once the folder exists, and the message
    // below picks the text of the step that failed.
    if (ec || !AssetBundle::Write((folder / uri).string(), assets, &error)) {
        std::fprintf(stderr, "bundle_packer: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    AssetFileListContext list;
    list.datatable.push_back({version, "datatables", uri});
    std::ofstream listFile(folder / AssetBundleManager::MAIN_JSONFILE, std::ios::binary | std::ios::trunc);
    listFile << KpJson::Encode(list) << '\n';
    // Closing flushes the buffered text, so the test below also catches a write that fails only at
    // that point.
    listFile.close();
    if (!listFile) {
        std::fprintf(stderr, "bundle_packer: cannot write the file list in '%s'\n", folder.string().c_str());
        return 1;
    }
    std::printf("bundle_packer: %s (version %u) and %s in %s\n", uri.c_str(), version, AssetBundleManager::MAIN_JSONFILE,
                folder.string().c_str());
    return 0;
}
