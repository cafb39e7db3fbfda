// The packer's output, served by a real HTTP server, boots the game with the shipped tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "core/AssetBundle.h"
#include "core/AssetBundleManager.h"
#include "core/AssetFileListContext.h"
#include "core/GameManager.h"
#include "core/KpJson.h"
#include "core/WebRequest.h"
#include "engine/World.h"
#include "support/EngineFixture.h"
#include "support/TinyHttpServer.h"
#include "tables/TableManager.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {

// An unreadable file gives an empty string, so it only shows up in what the caller checks next.
std::string Read(const fs::path& p) { return ReadFileText(p.string()).value_or(""); }

class BundlePackerTest : public EngineFixture {
protected:
    void TearDown() override {
        // Requests finish before the engine is torn down. The two static settings that Boot
        // changes are then put back, because they would otherwise carry over into the next test of
        // this process.
        WebRequest::WaitUntilIdle();
        GameManager::defaultIsAssetBundle = false;
        AssetBundleManager::serverOverride.clear();
        EngineFixture::TearDown();
    }
    int Pack(const fs::path& out) {
        // Single quotes keep spaces in the paths intact for the shell. A result of 0 means that
        // the packer ran and succeeded.
        const std::string cmd = std::string(BUNDLE_PACKER_EXE) + " --tables '" + SKYHOP_SOURCE_DIR +
                                "/content/tables' --out '" + out.string() + "' > /dev/null";
        return std::system(cmd.c_str());
    }
    fs::path Folder(const fs::path& out) const {
        return out / "tallstep" / AssetBundleManager::kApplicationVersion / "android";
    }
    bool Boot(const std::string& server) {
        GameManager::defaultIsAssetBundle = true;
        AssetBundleManager::serverOverride = server;
        // Clearing the world lets one test boot a second time from Title.
        World::Get().Clear();
        RegisterGameScenes();
        World::Get().LoadScene("Title");
        // Each round lets the downloads finish and then runs one frame in which the scene can act
        // on them. The limit of 30 rounds turns a stuck boot into a false result instead of an
        // endless loop.
        for (int i = 0; i < 30 && World::Get().activeScene().name == "Title"; ++i) {
            WebRequest::WaitUntilIdle();
            StepFrames(1);
        }
        StepFrames(5);
        return World::Get().activeScene().name == "Main";
    }
};

TEST_F(BundlePackerTest, PacksTheTablesUnderTheUrlLayout) {
    const fs::path out = tempDir() / "site";
    ASSERT_EQ(Pack(out), 0);
    const auto list = KpJson::Decode<AssetFileListContext>(Read(Folder(out) / "AssetFileList.json"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->datatable.size(), 1u);
    const AssetFileInfo info = list->datatable[0];
    EXPECT_NE(info.version, 0u);
    auto bundle = AssetBundle::OpenFile((Folder(out) / info.uri).string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->AssetNames(), (std::vector<std::string>{"DT_QH_Caption.xlsx", "DT_QH_Datas.xlsx", "DT_QH_Sound.xlsx"}));
    // The asset names end in .xlsx, but the content is the JSON file's text, unchanged.
    EXPECT_EQ(*bundle->LoadText("DT_QH_Datas.xlsx"), Read(fs::path(SKYHOP_SOURCE_DIR) / "content/tables/DT_QH_Datas.json"));

    // The same tables give the same version and bytes, so a cached bundle stays valid.
    const std::string first = Read(Folder(out) / info.uri);
    // This run writes into the same folder, so the first bundle's bytes had to be read before it.
    ASSERT_EQ(Pack(out), 0);
    EXPECT_EQ(KpJson::Decode<AssetFileListContext>(Read(Folder(out) / "AssetFileList.json"))->datatable[0].version,
              info.version);
    EXPECT_EQ(Read(Folder(out) / info.uri), first);
}

TEST_F(BundlePackerTest, ThePackedBundleBootsTheGameOnceAndThenFromTheCache) {
    const fs::path out = tempDir() / "site";
    ASSERT_EQ(Pack(out), 0);
    TinyHttpServer server(out);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(Boot(server.address()));
    const TableManager* tables = TableManager::Instance();
    ASSERT_NE(tables->GetData(), nullptr);
    EXPECT_GE(tables->GetData()->character_list.size(), 12u);
    // The caption must differ from its key, so a lookup that merely echoed the key would fail
    // here.
    EXPECT_NE(tables->GetCaption("lobby_0001", SystemLanguage::Japanese), "lobby_0001");
    const int requests = server.Total();
    EXPECT_EQ(requests, 2);  // the list and the bundle
    // The list has to be fetched again to learn the current version. As that is unchanged, the
    // bundle comes from the cache and the total goes from 2 to 3.
    ASSERT_TRUE(Boot(server.address()));
    EXPECT_EQ(server.Total(), requests + 1);  // only the list
}

}  // namespace
