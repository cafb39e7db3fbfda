/*
 * Checks the KpUtil helpers that sit on top of the engine: typed preferences, label text, screen
 * sizes, world positions, caption language and time. Each test builds the stored values or the
 * small object tree it needs, calls the helper and reads the result back, often through
 * PlayerPrefs or the objects directly, so that the helper isn't only checked against itself.
 * Screen helpers take their class from a GameManager component when there is one. The clock is
 * replaced through a static hook, which TearDown puts back.
 */
#include "core/KpUtil.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/TimeUtils.h"
#include "engine/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

class KpUtilTest : public EngineFixture {
protected:
    void TearDown() override {
        // The clock hook is static and would carry a fake time into later tests, so it is reset
        // before the engine is taken down.
        TimeUtils::ResetForTests();
        EngineFixture::TearDown();
    }
};

// SetText needs no real label class, just a component with a text member.
struct FakeLabel : Component {
    std::string text;
};
// Carries no data; its presence on an object is what Resize3vs4 looks for.
struct FakeAnchor : Component {};

TEST_F(KpUtilTest, GetOnAMissingKeyStoresTheDefault) {
    EXPECT_FALSE(KpUtil::PlayerPrefs_HasKey(PlayerPrefsKey::BGM_Status));
    EXPECT_TRUE(KpUtil::PlayerPrefs_Get(PlayerPrefsKey::BGM_Status, true));
    EXPECT_TRUE(KpUtil::PlayerPrefs_HasKey("BGM_Status"));  // stored under the member's name
    // Booleans are stored as integers, true as 1. The fallback of -1 would show that nothing had
    // been stored.
    EXPECT_EQ(PlayerPrefs::GetInt("BGM_Status", -1), 1);

    // The type of the default decides how the value is stored: integer, float or text. The direct
    // reads below confirm each kind.
    EXPECT_EQ(KpUtil::PlayerPrefs_Get("UI_Shop_AdRemain", 42), 42);
    EXPECT_FLOAT_EQ(KpUtil::PlayerPrefs_Get("volume", 0.25f), 0.25f);
    EXPECT_EQ(KpUtil::PlayerPrefs_Get("install_date", "2026"), "2026");
    EXPECT_EQ(PlayerPrefs::GetInt("UI_Shop_AdRemain"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("install_date"), "2026");
    // Later defaults do not replace what is stored.
    EXPECT_EQ(KpUtil::PlayerPrefs_Get("UI_Shop_AdRemain", 7), 42);
}

TEST_F(KpUtilTest, SetStoresByTypeAndBoolsReadBackEitherWay) {
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::SFX_Status, false);
    // The stored 0 counts as a value, so neither the default true here nor the 5 on the next read
    // takes its place.
    EXPECT_FALSE(KpUtil::PlayerPrefs_Get(PlayerPrefsKey::SFX_Status, true));
    EXPECT_EQ(KpUtil::PlayerPrefs_Get(PlayerPrefsKey::SFX_Status, 5), 0);
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::AppRate, true);
    EXPECT_EQ(KpUtil::PlayerPrefs_Get(PlayerPrefsKey::AppRate, 5), 1);
    KpUtil::PlayerPrefs_Set("n", 7);
    EXPECT_TRUE(KpUtil::PlayerPrefs_Get("n", false));  // any non-zero integer is true
    KpUtil::PlayerPrefs_Set("d", 2.5);                 // a double is stored as a float
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("d"), 2.5f);
    KpUtil::PlayerPrefs_Set("e", PlayerPrefsKey::UserData);  // an enumeration as its number
    EXPECT_EQ(PlayerPrefs::GetInt("e"), 3);
    KpUtil::PlayerPrefs_Set("s", std::string("text"));
    EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
}

TEST_F(KpUtilTest, AuthRemoveClearsEverythingOnlyForTheProgressRecord) {
    PlayerPrefs::SetString("VersionCheck", "{}");
    // For any key but UserData, unrelated entries such as VersionCheck must survive.
    EXPECT_EQ(KpUtil::PlayerPrefabs_AuthRemove(PlayerPrefsKey::BGM_Status, "x"), "x");
    EXPECT_TRUE(PlayerPrefs::HasKey("VersionCheck"));
    PlayerPrefs::SetString("UserData", "{\"old\":1}");
    // UserData wipes the whole store, other keys included, and then writes the default back under
    // its own name. That is why the key still exists although the old record is gone.
    EXPECT_EQ(KpUtil::PlayerPrefabs_AuthRemove(PlayerPrefsKey::UserData, ""), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("VersionCheck"));
    EXPECT_FALSE(PlayerPrefs::HasKey("BGM_Status"));
    EXPECT_TRUE(PlayerPrefs::HasKey("UserData"));  // the default was stored afresh
}

TEST_F(KpUtilTest, SetTextReachesEveryLabelBelowIncludingHiddenOnes) {
    GameObject* root = GameObject::Create("score");
    FakeLabel* main = root->AddComponent<FakeLabel>();
    GameObject* shadow = GameObject::Create("shadow", root);
    FakeLabel* shadowLabel = shadow->AddComponent<FakeLabel>();
    // Two levels below the root and switched off, so the search has to go past direct children and
    // take in inactive objects.
    GameObject* hidden = GameObject::Create("hidden", shadow);
    FakeLabel* hiddenLabel = hidden->AddComponent<FakeLabel>();
    hidden->SetActive(false);
    KpUtil::SetText(main, "1,250");
    EXPECT_EQ(main->text, "1,250");
    EXPECT_EQ(shadowLabel->text, "1,250");
    EXPECT_EQ(hiddenLabel->text, "1,250");
    // The cast gives the null pointer a label type, which a bare nullptr would not have.
    KpUtil::SetText(static_cast<FakeLabel*>(nullptr), "x");  // no label: nothing happens
}

TEST_F(KpUtilTest, ScreenHeightsByClassAndByAspect) {
    // Each height belongs to a width of 720: 720 * 16 / 9 is 1280, 720 * 4 / 3 is 960 and 720 *
    // 19.5 / 9 is 1560.
    const std::pair<ResolutionType, float> classes[] = {
        {ResolutionType::resolution_9v16, 1280}, {ResolutionType::resolution_3v4, 960},
        {ResolutionType::resolution_10v16, 1152}, {ResolutionType::resolution_9v18_5, 1480},
        {ResolutionType::resolution_9v18, 1440},  {ResolutionType::resolution_9v19_5, 1560},
    };
    for (auto [type, h] : classes) EXPECT_EQ(KpUtil::ScreenHeightFor(type), h);
    // A value outside the enumeration gives 0 and no default height, so a caller must not divide
    // by the result unchecked.
    EXPECT_EQ(KpUtil::ScreenHeightFor(static_cast<ResolutionType>(9)), 0.0f);

    // Aspect is width divided by height, so a larger value means a shorter screen. The pairs sit
    // close to either side of each step, such as 0.5625 for 1280 and 0.57 for 1152. Beyond 3:4 the
    // height does not shrink further but returns to 1280.
    const std::pair<float, float> aspects[] = {
        {0.46f, 1560}, {0.47f, 1480}, {0.48f, 1480}, {0.49f, 1440}, {0.5f, 1440}, {0.5625f, 1280},
        {0.57f, 1152}, {0.625f, 1152}, {0.63f, 960}, {0.75f, 960}, {0.8f, 1280},
    };
    for (auto [aspect, h] : aspects) EXPECT_EQ(KpUtil::ScreenHeightForAspect(aspect), h) << aspect;

    // With a GameManager its screen class decides.
    GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->currentResolution = ResolutionType::resolution_9v18;
    EXPECT_EQ(KpUtil::GetScreenHeight(), 1440.0f);
}

TEST_F(KpUtilTest, Resize3vs4ScalesAnchoredPartsOnlyOnThreeByFourScreens) {
    GameObject* root = GameObject::Create("UI_Shop");
    GameObject* anchored = GameObject::Create("top", root);
    anchored->AddComponent<FakeAnchor>();
    GameObject* plain = GameObject::Create("plain", root);
    GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The manager's class is not 3:4 yet, so this first call must leave the scale alone.
    KpUtil::Resize3vs4<FakeAnchor>(root);
    EXPECT_EQ(anchored->localScale, Vec3::One());
    gm->currentResolution = ResolutionType::resolution_3v4;
    KpUtil::Resize3vs4<FakeAnchor>(root);
    EXPECT_EQ(anchored->localScale, Vec3(0.75f, 0.75f, 0.75f));
    // The object without the anchor component keeps its scale even on a 3:4 screen.
    EXPECT_EQ(plain->localScale, Vec3::One());
}

TEST_F(KpUtilTest, GetPosWorldClimbsPastUnmovedPlaceholders) {
    GameObject* parent = GameObject::Create("foothold");
    parent->localPosition = {240, 900, 0};
    GameObject* middle = GameObject::Create("pivot", parent);
    middle->localPosition = {-240, -900, 0};  // world origin, so the parent stands in
    GameObject* leaf = GameObject::Create("coin", middle);
    // The leaf adds nothing to the pivot's world origin, so both are passed over and the
    // foothold's 240, 900 is the answer.
    EXPECT_EQ(KpUtil::GetPosWorld(leaf), Vec3(240, 900, 0));
    // The leaf's world position is now 240 - 240 + 10 = 10 across. It is no longer the origin, so
    // the climb ends at once.
    leaf->localPosition = {10, 0, 0};
    EXPECT_EQ(KpUtil::GetPosWorld(leaf), Vec3(10, 0, 0));
    GameObject* lonely = GameObject::Create("at origin");
    // With no parent left to climb to, the origin itself is returned; a null object gives the
    // same.
    EXPECT_EQ(KpUtil::GetPosWorld(lonely), Vec3());
    EXPECT_EQ(KpUtil::GetPosWorld(nullptr), Vec3());
}

TEST_F(KpUtilTest, CaptionLanguageFoldsOntoTheTableColumns) {
    using L = SystemLanguage;
    // Every form of Chinese shares the traditional column, and a language without a column, such
    // as Italian, falls back to English.
    const std::pair<L, L> cases[] = {
        {L::English, L::English},       {L::Korean, L::Korean},         {L::Japanese, L::Japanese},
        {L::Indonesian, L::Indonesian}, {L::Polish, L::Polish},         {L::Spanish, L::Spanish},
        {L::Chinese, L::ChineseTraditional}, {L::ChineseSimplified, L::ChineseTraditional},
        {L::ChineseTraditional, L::ChineseTraditional}, {L::Italian, L::English}, {L::Unknown, L::English},
    };
    for (auto [system, caption] : cases) EXPECT_EQ(KpUtil::CaptionLanguageOf(system), caption);
    Platform::SetLanguageOverride("zh_CN.UTF-8");
    // The system language keeps the simplified form; folding happens only on the way to the
    // caption language.
    EXPECT_EQ(KpUtil::GetCurrentLanguage(), L::ChineseSimplified);
    EXPECT_EQ(KpUtil::GetCaptionLanguage(), L::ChineseTraditional);
    Platform::SetLanguageOverride("");
}

TEST_F(KpUtilTest, GetTimeIsTheDeviceClock) {
    // A fixed time allows an exact comparison, which a running clock would not.
    TimeUtils::deviceUtcNow = [] { return DateTime::FromParts(2026, 3, 1, 12, 0, 0, 0, DateTime::Kind::Utc); };
    EXPECT_EQ(KpUtil::GetTime(), DateTime::FromParts(2026, 3, 1, 12));
}

}  // namespace
