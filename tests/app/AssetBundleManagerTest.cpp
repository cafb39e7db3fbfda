/*
 * Boots the game from "Title" against a small HTTP server and checks how tables are fetched,
 * cached and reported when something goes wrong. Publish writes a bundle and the file list that
 * names it into the folder the server serves. Boot then turns on loading by download, points the
 * manager at that server and steps frames until the scene changes or the tries run out. Tests
 * judge the result by the server's request counts, the cache folder, the log and what TableManager
 * returns. The switches Boot sets are static, so TearDown has to put them back. The last tests
 * call the manager directly for URLs, templates and sound clips.
 */
#include "core/AssetBundleManager.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "core/AssetBundle.h"
#include "core/GameManager.h"
#include "core/WebRequest.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "support/EngineFixture.h"
#include "support/TinyHttpServer.h"
#include "tables/BasicSoundInfo.h"
#include "tables/TableManager.h"

namespace fs = std::filesystem;

namespace {

const char* kCaption = R"({"caption_all":[{"caption_id":"lobby_0001","caption_en":"Start","caption_kr":"시작"}]})";
// The constraint value is text here, "150", and the cache test expects it back from GetConstraint
// as the number 150.
const char* kData = R"({"constraint_list":[{"constraint_name":"revive_price","value_type":"TYPE_INT","const_value":"150"}],
"set_foothold_list":[{"stage":1,"tile_count_min":1,"tile_count_max":9}],"foothold_list":[{"index":1,"foothold_num":1,"rarity":1}]})";
const char* kSound = R"({"sound_list":[{"idx":1,"sound_name":"SFX_1","file_name":"SFX_1.wav","file_path":"sounds/"}]})";

// Log lines written while it lives.
class LogCapture {
public:
    // The ring keeps the last 256 lines, so a line is lost to Contains once 256 newer ones have
    // followed it.
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        spdlog::default_logger()->sinks().push_back(sink_);
    }
    ~LogCapture() {
        // The sink is found by pointer, so the logger's other sinks stay. Left in place it would
        // go on collecting after the capture is gone.
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    // Both texts must stand in the same line. "content:" in one line and a file name in another do
    // not count as a match.
    bool Contains(const std::string& a, const std::string& b = "") const {
        for (const std::string& line : sink_->last_formatted())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

class AssetBundleManagerTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterGameScenes();
        serverRoot = tempDir() / "server";
        // The folders repeat the URL path that ListPath and BundlePath build, so a file written
        // here is served under the path whose requests the tests count.
        publishDir = serverRoot / "tallstep" / AssetBundleManager::kApplicationVersion / "android";
        fs::create_directories(publishDir);
    }
    void TearDown() override {
        // Requests still under way end first, before the switches change and the base fixture is
        // taken down.
        WebRequest::WaitUntilIdle();
        // Being static, these two outlive the fixture. Without the reset a later test in this
        // process would still boot by download, from a server that has gone.
        GameManager::defaultIsAssetBundle = false;
        AssetBundleManager::serverOverride.clear();
        EngineFixture::TearDown();
    }

    static std::string ListPath() {
        return std::string("/tallstep/") + AssetBundleManager::kApplicationVersion + "/android/AssetFileList.json";
    }
    static std::string BundlePath(const std::string& uri = "tables.bundle") {
        return std::string("/tallstep/") + AssetBundleManager::kApplicationVersion + "/android/" + uri;
    }
    // Puts a bundle on the server and rewrites the list so that it names just this one. Publishing
    // version 8 after 7 under the same uri replaces both files, and the version number in the list
    // is what tells the two apart.
    void Publish(uint32_t version, const std::vector<std::pair<std::string, std::string>>& assets,
                 const std::string& uri = "tables.bundle") {
        // A failed assertion here returns from Publish only. The calling test runs on with the
        // list as it was before.
        ASSERT_TRUE(AssetBundle::Write((publishDir / uri).string(), assets));
        std::ofstream(publishDir / "AssetFileList.json")
            << R"({"datatable":[{"version":)" << version << R"(,"assetname":"datatables","uri":")" << uri << "\"}]}";
    }
    static std::vector<std::pair<std::string, std::string>> Tables() {
        return {{"DT_QH_Caption.xlsx", kCaption}, {"DT_QH_Datas.xlsx", kData}, {"DT_QH_Sound.xlsx", kSound}};
    }

    // Starts the game from "Title" with tables by download, and runs until boot has answered.
    bool Boot(const std::string& server) {
        // Both switches are set before the scene loads, so the boot that "Title" starts finds them
        // in place.
        GameManager::defaultIsAssetBundle = true;
        AssetBundleManager::serverOverride = server;
        World::Get().Clear();  // a fresh process: no managers survive
        World::Get().LoadScene("Title");
        // Each round lets the open requests finish and then steps one frame so the game can act on
        // the answers. The list and the bundle are separate requests, so one round is not enough.
        // A boot that fails stays in "Title" and uses up all 30 rounds.
        for (int i = 0; i < 30 && World::Get().activeScene().name == "Title"; ++i) {
            WebRequest::WaitUntilIdle();
            StepFrames(1);
        }
        for (int i = 0; i < 5; ++i) StepFrames(1);
        return World::Get().activeScene().name == "Main";
    }
    // Asks the manager itself, where Boot looks at the scene. A missing manager counts as failure.
    static bool BootSucceeded() {
        GameManager* gm = World::Get().FindObjectOfType<GameManager>();
        return gm && gm->IsAssetBundleInit();
    }

    fs::path serverRoot, publishDir;
};

TEST_F(AssetBundleManagerTest, SecondStartWithTheSameVersionReadsTheCache) {
    TinyHttpServer server(serverRoot);
    ASSERT_TRUE(server.ok());
    Publish(7, Tables());
    ASSERT_TRUE(Boot(server.address()));
    EXPECT_EQ(TableManager::Instance()->GetCaption("lobby_0001", SystemLanguage::Korean), "시작");
    EXPECT_EQ(TableManager::Instance()->GetConstraint(TableConstants::revive_price), 150);
    // One request each for the list and the bundle. These counts are the base for the ones after
    // the later starts.
    EXPECT_EQ(server.Count(ListPath()), 1);
    EXPECT_EQ(server.Count(BundlePath()), 1);

    // Boot clears the world, so the tables cannot come from the earlier managers. The list count
    // goes from 1 to 2 while the bundle count stays at 1, which shows that the bundle was read
    // from the cache folder.
    ASSERT_TRUE(Boot(server.address()));
    EXPECT_EQ(server.Count(ListPath()), 2);  // the list is asked for at every start
    EXPECT_EQ(server.Count(BundlePath()), 1);
    EXPECT_EQ(TableManager::Instance()->GetCaption("lobby_0001", SystemLanguage::English), "Start");

    // A new version is fetched and replaces the old one in the cache.
    Publish(8, Tables());
    ASSERT_TRUE(Boot(server.address()));
    // Version 8 differs from the cached 7, so the bundle is requested a second time although its
    // uri has not changed.
    EXPECT_EQ(server.Count(BundlePath()), 2);
    size_t cached = 0;
    // Folders add 0 and files add 1. A total of 1 means version 7 did not stay beside version 8.
    for (const auto& e : fs::recursive_directory_iterator(AssetBundleManager::CacheFolder()))
        cached += e.is_regular_file();
    EXPECT_EQ(cached, 1u);
}

TEST_F(AssetBundleManagerTest, AssetNamesAreMatchedWithoutRegardToCase) {
    TinyHttpServer server(serverRoot);
    // The first name also carries a folder, "tables/", so the match has to look past the path as
    // well as the case.
    Publish(1, {{"tables/dt_qh_caption.XLSX", kCaption}, {"DT_QH_DATAS.xlsx", kData}, {"Dt_Qh_Sound.Xlsx", kSound}});
    ASSERT_TRUE(Boot(server.address()));
    EXPECT_EQ(AssetBundleManager::Instance()->GetTextAsset(DataTableList::DT_QH_Datas_xlsx), std::string(kData));
}

// Each row prepares the server folder in one broken way and names a text the log must hold. Boot
// has to return false, the manager must not report itself ready, and one log line must contain
// both "content:" and that text.
TEST_F(AssetBundleManagerTest, FailuresEndInFalseWithALineThatSaysWhat) {
    struct Case {
        const char* what;
        std::function<void(AssetBundleManagerTest&)> publish;
        // When set, the boot is sent to a port nobody listens on. The list is the first thing
        // asked for, so its name is what the log line must show.
        bool deadServer;
        const char* logged;
    };
    const Case cases[] = {
        {"a missing table",
         [](AssetBundleManagerTest& t) { t.Publish(1, {{"DT_QH_Caption.xlsx", kCaption}, {"DT_QH_Sound.xlsx", kSound}}); },
         false, "DT_QH_Datas.xlsx"},
        {"a dead server", [](AssetBundleManagerTest&) {}, true, "AssetFileList.json"},
        {"no file list", [](AssetBundleManagerTest&) {}, false, "HTTP 404"},
        {"a list that is not JSON",
         [](AssetBundleManagerTest& t) { std::ofstream(t.publishDir / "AssetFileList.json") << "<html>oops</html>"; },
         false, "not a file list"},
        {"an empty list",
         [](AssetBundleManagerTest& t) { std::ofstream(t.publishDir / "AssetFileList.json") << R"({"datatable":[]})"; },
         false, "not a file list"},
        {"a missing bundle",
         [](AssetBundleManagerTest& t) {
             // The list itself is valid, so boot gets as far as the bundle request, and the line
             // must name the bundle.
             std::ofstream(t.publishDir / "AssetFileList.json") << R"({"datatable":[{"version":1,"uri":"gone.zip"}]})";
         },
         false, "gone.zip"},
        {"a bundle that is no archive",
         [](AssetBundleManagerTest& t) {
             // Here both requests succeed and the failure comes only when the downloaded bytes are
             // opened as an archive.
             std::ofstream(t.publishDir / "AssetFileList.json") << R"({"datatable":[{"version":1,"uri":"b.zip"}]})";
             std::ofstream(t.publishDir / "b.zip") << "not a zip";
         },
         false, "unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the row before would otherwise still be served, and "no file list" would find
        // one.
        fs::remove_all(serverRoot);
        fs::create_directories(publishDir);
        c.publish(*this);
        TinyHttpServer server(serverRoot);
        // A new capture for each row, so a line logged by an earlier row cannot satisfy this one.
        LogCapture log;
        const std::string address =
            c.deadServer ? "127.0.0.1:" + std::to_string(TinyHttpServer::UnusedPort()) : server.address();
        EXPECT_FALSE(Boot(address));
        EXPECT_FALSE(BootSucceeded());
        EXPECT_TRUE(log.Contains("content:", c.logged));
    }
}

TEST_F(AssetBundleManagerTest, ADamagedCacheIsDownloadedAgain) {
    TinyHttpServer server(serverRoot);
    Publish(3, Tables());
    ASSERT_TRUE(Boot(server.address()));
    // The list still says version 3, so the version alone would make the cached copy look current.
    // The second bundle request shows that unreadable content is noticed and fetched anew.
    for (const auto& e : fs::recursive_directory_iterator(AssetBundleManager::CacheFolder()))
        if (e.is_regular_file()) std::ofstream(e.path(), std::ios::trunc) << "garbage";
    ASSERT_TRUE(Boot(server.address()));
    EXPECT_EQ(server.Count(BundlePath()), 2);
}

TEST_F(AssetBundleManagerTest, TheFileNameIsOneEscapedPathSegment) {
    AssetBundleManager* m = AssetBundleManager::Instance();
    m->currentDomain = "assets.example:8080";
    EXPECT_EQ(m->BuildUrl("AssetFileList.json"),
              std::string("http://assets.example:8080/tallstep/") + AssetBundleManager::kApplicationVersion +
                  "/android/AssetFileList.json");
    // BuildUrl("") yields the part before the name, and cutting that off leaves the escaped name.
    // Each "/" becomes %2F, "?" becomes %3F and "#" becomes %23, while dots stay. The name
    // therefore cannot step into another folder or begin a query.
    EXPECT_EQ(m->BuildUrl("../../etc/passwd?x#y").substr(m->BuildUrl("").size()), "..%2F..%2Fetc%2Fpasswd%3Fx%23y");
}

TEST_F(AssetBundleManagerTest, TheLocalFolderBootsTheShippedTables) {
    // The installed content of this build, read from its "DataTables" folder.
    GameManager::defaultIsAssetBundle = false;
    World::Get().Clear();
    World::Get().LoadScene("Title");
    StepFrames(5);
    ASSERT_EQ(World::Get().activeScene().name, "Main");
    const TableManager* tables = TableManager::Instance();
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(tables->GetData(), nullptr);
    EXPECT_FALSE(tables->GetData()->character_list.empty());
    EXPECT_NE(tables->GetSetFootholdNodes(1), nullptr);
    // The text only has to differ from its key, so rewording the shipped caption does not break
    // the test.
    EXPECT_NE(tables->GetCaption("lobby_0001", SystemLanguage::English), "lobby_0001");
    ASSERT_NE(tables->GetAllSoundData(), nullptr);
    EXPECT_FALSE(tables->GetAllSoundData()->empty());
    EXPECT_EQ(tables->GetItemUpgradeValue(2, 7), 2);
}

TEST_F(AssetBundleManagerTest, TemplatesAreCachedOnFirstRequest) {
    int built = 0;
    // The recipe counts its own runs, which tells loading a template apart from building an object
    // with it.
    Resources::RegisterTemplate("Prefabs/UI_Test", [&built](GameObject* parent) {
        ++built;
        return GameObject::Create("UI_Test", parent);
    });
    AssetBundleManager* m = AssetBundleManager::Instance();
    const Resources::TemplateRecipe* first = m->Load_Prefab(std::string("UI_Test"));
    ASSERT_NE(first, nullptr);
    // The same pointer and a single dictionary entry show that the second request was answered
    // from the first.
    EXPECT_EQ(m->Load_Prefab(std::string("UI_Test")), first);
    EXPECT_EQ(m->prefabDict.size(), 1u);
    (*first)(nullptr);
    // Two loads and one call of the recipe give 1, so Load_Prefab itself builds nothing.
    EXPECT_EQ(built, 1);
    m->RemovePrefab(std::string("UI_Test"));
    EXPECT_TRUE(m->prefabDict.empty());
    EXPECT_EQ(m->Load_Prefab(std::string("UI_Missing")), nullptr);
    // The registered recipe refers to the local counter, so it must go before the counter does.
    Resources::RemoveTemplate("Prefabs/UI_Test");
}

TEST_F(AssetBundleManagerTest, SoundRowsLoadTheirNamedClipsOnce) {
    AssetBundleManager* m = AssetBundleManager::Instance();
    TableContext_Sound::Node row;
    row.file_path = "sounds/";
    row.file_name = "SFX_1.wav";
    // "-" stands for no clip: the load succeeds and the additional clip stays null.
    row.additional_file_name1 = "-";
    row.additional_file_name2 = "";
    BasicSoundInfo info;
    ASSERT_TRUE(m->Load_Audio(row, info));
    EXPECT_NE(info.mAudioClip, nullptr);
    EXPECT_EQ(info.mAdditionalAudioClip1, nullptr);
    EXPECT_EQ(info.mAdditionalAudioClip2, nullptr);
    EXPECT_EQ(m->soundDict.size(), 1u);

    // SFX_2 is new and SFX_1.wav is already held, so three names add one entry and the dictionary
    // grows from 1 to 2.
    row.additional_file_name1 = "SFX_2";  // a resource name without its extension
    row.additional_file_name2 = "SFX_1.wav";
    BasicSoundInfo both;
    ASSERT_TRUE(m->Load_Audio(row, both));
    EXPECT_EQ(both.mAudioClip, info.mAudioClip);  // from the clip cache
    EXPECT_NE(both.mAdditionalAudioClip1, nullptr);
    EXPECT_EQ(both.mAdditionalAudioClip2, info.mAudioClip);
    EXPECT_EQ(m->soundDict.size(), 2u);

    // One path climbs out directly, one is absolute, and "sounds/../../" starts inside the folder
    // and then leaves it. The additional names copied from the row loaded before, so the refusal
    // comes from the main file.
    for (const char* path : {"../", "/etc/", "sounds/../../"}) {
        TableContext_Sound::Node outside = row;
        outside.file_path = path;
        outside.file_name = "x.wav";
        BasicSoundInfo none;
        EXPECT_FALSE(m->Load_Audio(outside, none)) << path;
    }
    // A path inside the folder whose main file does not exist also makes the load return false.
    TableContext_Sound::Node missing;
    missing.file_path = "sounds/";
    missing.file_name = "NoSuchClip.wav";
    EXPECT_FALSE(m->Load_Audio(missing, info));
}

}  // namespace
