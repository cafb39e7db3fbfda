/*
 * Checks the start of the game on a small content folder: which tables let "Title" move on to
 * "Main", and which configuration GameManager takes up. UseContent has to come before LoadScene,
 * since it writes the tables, sets the content folder and registers the scenes. The configuration
 * lives in the static GameManager::version and in PlayerPrefs under "VersionCheck", and the
 * interstitial schedule follows it. Two further tests cover how MonoSingleton finds or creates its
 * object, and the save hook on pause and quit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameApp.h"
#include "core/AssetBundleManager.h"
#include "core/GameManager.h"
#include "core/MonoSingleton.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "services/InterstitialGate.h"
#include "support/EngineFixture.h"

namespace {

// A minimal singleton whose static count grows with each Awake, so a test can tell a newly created
// component from one found again.
class Counter : public MonoSingleton<Counter> {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

class BootTest : public EngineFixture {
protected:
    // A content folder of our own with the given table files.
    void UseContent(const std::vector<std::string>& tables) {
        // The names passed in decide which tables exist. Leaving one out is how a test gets a
        // missing table.
        const auto dir = tempDir() / "content" / "DataTables";
        std::filesystem::create_directories(dir);
        // The data table holds the one band and foothold a climb needs; the others are empty.
        for (const auto& t : tables)
            std::ofstream(dir / t) << (t != "DT_QH_Datas.json" ? "{}"
                                                                : R"({"set_foothold_list":[{"stage":1,"tile_count_min":1}],
                                                                     "foothold_list":[{"index":1,"foothold_num":1}]})");
        Paths::SetContentDir((tempDir() / "content").string());
        RegisterGameScenes();
    }
};

TEST_F(BootTest, InstanceCreatesOnDemandAndIsFoundAgainAfterDestroy) {
    // The count is static and outlives each component, so it starts from zero here.
    Counter::awakes = 0;
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    // An object created on demand is named after its full type, namespace included. Moving or
    // renaming Counter changes this text.
    EXPECT_EQ(first->gameObject().name, "(anonymous namespace)::Counter");
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(Counter::awakes, 1);
    GameObject::Destroy(&first->gameObject());
    // Stepping a frame lets the destruction take effect before the next lookup. Otherwise Instance
    // could still come upon the old object.
    StepFrames(1);
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    // The second Awake proves that a new component was made and that no pointer to the destroyed
    // one was handed out.
    EXPECT_EQ(Counter::awakes, 2);
    // A component placed in the scene is found rather than created.
    GameObject::Destroy(&second->gameObject());
    StepFrames(1);
    Counter* placed = GameObject::Create("placed")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), placed);
}

TEST_F(BootTest, TitleBootsIntoMainKeepingThePersistentManagers) {
    UseContent({"DT_QH_Caption.json", "DT_QH_Datas.json", "DT_QH_Sound.json"});
    World::Get().LoadScene("Title");
    StepFrames(5);
    EXPECT_EQ(World::Get().activeScene().name, "Main");
    // Looked up after "Title" has been left, so finding it shows that the manager outlived the
    // scene change.
    GameManager* gm = World::Get().FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->IsAssetBundleInit());
    // Asserted because the next line reads through the optional.
    ASSERT_TRUE(GameManager::version.has_value());
    EXPECT_EQ(GameManager::version->Shop_Ad_Time, 600);  // the built-in configuration
    // One entry for each of the three table files.
    EXPECT_EQ(AssetBundleManager::Instance()->assetBundleTableDict.size(), 3u);
}

// DT_QH_Sound.json is left out. After ten frames, twice what the successful boot is given, the
// scene is still "Title", and the manager exists but does not report its tables as ready.
TEST_F(BootTest, MissingTableLeavesTheTitleUp) {
    UseContent({"DT_QH_Caption.json", "DT_QH_Datas.json"});
    World::Get().LoadScene("Title");
    StepFrames(10);
    EXPECT_EQ(World::Get().activeScene().name, "Title");
    GameManager* gm = World::Get().FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->IsAssetBundleInit());
}

TEST_F(BootTest, StoredConfigurationWinsOverTheBuiltInOne) {
    // Stored before the scene loads, because the configuration is taken up during LoadScene: the
    // checks below follow without a single frame in between.
    PlayerPrefs::SetString("VersionCheck", R"({"Ad_Frequency":"[[5,1]]","Shop_Ad_Time":30,"Android_version_key":"1.2.0"})");
    UseContent({"DT_QH_Caption.json", "DT_QH_Datas.json", "DT_QH_Sound.json"});
    World::Get().LoadScene("Title");
    ASSERT_TRUE(GameManager::version.has_value());
    EXPECT_EQ(GameManager::version->Shop_Ad_Time, 30);
    EXPECT_EQ(GameManager::version->Ad_Frequency, "[[5,1]]");
    // Until this process hears from the server the newest version is the running one: no badge.
    EXPECT_EQ(GameManager::version->Android_version_key, VersionCheck::AppVersion());
    EXPECT_FALSE(GameManager::BuildVersionCheck());
    // Text that does not parse is passed over. The second load gives 600 again, so the 30 from the
    // first load does not linger in the static.
    PlayerPrefs::SetString("VersionCheck", "not json");
    World::Get().LoadScene("Title");
    EXPECT_EQ(GameManager::version->Shop_Ad_Time, 600);
}

TEST_F(BootTest, AnAdoptedConfigurationRepacesTheInterstitialsAndOneWithAShortPairIsNotCached) {
    UseContent({"DT_QH_Caption.json", "DT_QH_Datas.json", "DT_QH_Sound.json"});
    World::Get().LoadScene("Title");
    // Asks the schedule about the first six calls. ShouldShow counts from 0 and the list from 1,
    // so n = 3 is recorded as call 4.
    auto showingCalls = [] {
        std::vector<uint64_t> calls;
        for (uint64_t n = 0; n < 6; ++n)
            if (InterstitialGate::Schedule().ShouldShow(n)) calls.push_back(n + 1);
        return calls;
    };
    EXPECT_EQ(showingCalls(), std::vector<uint64_t>{4});  // the built-in pacing
    GameManager::version->Ad_Frequency = "[[2,1],[4,2]]";  // as a server answer sets it
    // Changing the field alone is not enough. SetVersionCheck rebuilds the schedule from it and
    // writes the configuration to the store.
    GameManager::SetVersionCheck();
    EXPECT_EQ(showingCalls(), (std::vector<uint64_t>{2, 3, 5, 6}));
    // This is the key the next start reads, so what is cached here decides the pacing then.
    const std::string cached = PlayerPrefs::GetString("VersionCheck");
    EXPECT_NE(cached.find("[[2,1],[4,2]]"), std::string::npos) << cached;
    // The second pair lacks its second number. The store must keep the earlier text unchanged, so
    // a later start still has the complete bands.
    GameManager::version->Ad_Frequency = "[[2,1],[4]]";
    GameManager::SetVersionCheck();
    EXPECT_EQ(PlayerPrefs::GetString("VersionCheck"), cached) << "the bands stopped early: not cached";
}

TEST_F(BootTest, PauseAndQuitReachTheSaveHook) {
    int saves = 0;
    // The hook is static and refers to a local counter, so it is cleared at the end before that
    // counter goes out of scope.
    GameManager::onSaveOnLeave = [&saves] { ++saves; };
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    Engine::Get().SetApplicationPaused(true);
    Engine::Get().SetApplicationPaused(false);  // resuming saves nothing
    Engine::Get().DeliverApplicationQuit();
    // One save from the pause and one from the quit.
    EXPECT_EQ(saves, 2);
    GameManager::onSaveOnLeave = nullptr;
}

}  // namespace
