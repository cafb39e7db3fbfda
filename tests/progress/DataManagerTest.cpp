// DataManager: loading the stored record in its forms, saving, merging a loaded copy.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/PlayerPrefs.h"
#include "support/LogCapture.h"

namespace {

class DataManagerTest : public ProgressFixture {
protected:
    // The fallback text separates a missing key from a stored empty text; both occur in these
    // tests and mean different things.
    static std::string Stored() { return PlayerPrefs::GetString("UserData", "<absent>"); }
    // Builds a complete record text without touching the live record or the preferences. Callers
    // pass an amount other than 100, so a loaded record can be told from a new player's.
    static std::string RecordText(int coins) {
        UserData d = UserData::CreateNew(*TableManager::Instance()->GetData());
        d.commonInfo.coin = coins;
        d.commonInfo.isTutorial = false;
        return d.ToJsonText();
    }
};

TEST_F(DataManagerTest, FirstLaunchStoresAnEmptyTextAndStartsANewPlayer) {
    EXPECT_TRUE(DataManager::IsNull());
    EXPECT_FALSE(DataManager::GetUserDataString());
    // Saving before a load must do nothing; writing here could put an empty state over a record
    // that has not been read yet.
    DataManager::SetUserData();  // nothing loaded: nothing written
    EXPECT_FALSE(PlayerPrefs::HasKey("UserData"));

    UserData& data = DataManager::GetData();
    EXPECT_FALSE(DataManager::IsNull());
    EXPECT_EQ(data.commonInfo.coin, 100);
    EXPECT_TRUE(data.commonInfo.isTutorial);
    // The first load itself creates the key, with an empty text. The new player's record is
    // written only by the explicit save below.
    EXPECT_EQ(Stored(), "");
    EXPECT_FALSE(PlayerPrefs::HasKey(DataManager::kUnreadableKey));  // an empty text is no loss
    EXPECT_EQ(&DataManager::GetData(), &data);                       // loaded once

    DataManager::SetUserData();
    EXPECT_EQ(Stored(), *DataManager::GetUserDataString());
}

// A member missing from a stored record falls back to its zero value and not to the new player's:
// coin is 0 instead of 100, and isTutorial is false, so a returning player is not sent through the
// tutorial again. Boost levels are the exception: 1 to 7 are filled in at level 1, and others,
// such as 9, are kept.
TEST_F(DataManagerTest, StoredPlainTextLoadsAndRepairsBoostLevels) {
    using Levels = std::map<int32_t, int32_t>;
    struct Case {
        const char* text;
        int32_t coin;
        Levels levels;
    };
    const Case cases[] = {
        {R"({"commonInfo":{"coin":321,"boostItemLevels":{"2":4,"9":2}}})", 321,
         Levels{{1, 1}, {2, 4}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {9, 2}}},
        {R"({"commonInfo":{"highScore":5}})", 0,
         Levels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {R"({})", 0, Levels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
    };
    for (const Case& c : cases) {
        // The record is loaded once and then kept, so it must be dropped before the new text can
        // be read.
        DataManager::ResetForTests();
        PlayerPrefs::SetString("UserData", c.text);
        const UserData& data = DataManager::GetData();
        EXPECT_EQ(data.commonInfo.coin, c.coin) << c.text;
        EXPECT_FALSE(data.commonInfo.isTutorial) << c.text;
        EXPECT_EQ(data.commonInfo.boostItemLevels, c.levels) << c.text;
        // Absent members are not a loss, so even "{}" leaves no copy behind.
        EXPECT_FALSE(PlayerPrefs::HasKey(DataManager::kUnreadableKey)) << c.text;
    }
}

// The cipher is keyed with the device id, so the old form reads only with the same id. Comparing
// whole texts after the save also shows that loading changed nothing in the record.
TEST_F(DataManagerTest, OlderEncipheredTextLoadsAndTheNextSaveIsPlain) {
    const std::string plain = RecordText(777);
    PlayerPrefs::SetString("UserData", KpUtil::EncryptString(plain, kDeviceId));
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 777);
    EXPECT_FALSE(PlayerPrefs::HasKey(DataManager::kUnreadableKey));
    DataManager::SetUserData();
    EXPECT_EQ(Stored(), plain);
}

TEST_F(DataManagerTest, UnreadableTextStartsANewPlayerAndIsKept) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text fails at another stage: parsing, deciphering with this device's id, reading the
    // deciphered text, and the type of the JSON root.
    const Case cases[] = {
        {"not JSON", "{\"commonInfo\":{\"coin\":5"},
        {"another device's cipher", KpUtil::EncryptString(RecordText(5), "another-device")},
        {"cipher of no record", KpUtil::EncryptString("not a record", kDeviceId)},
        {"JSON but no object", "[1,2,3]"},
    };
    // Shows that a newly found unreadable text replaces an earlier copy; only the latest one is
    // held.
    PlayerPrefs::SetString(DataManager::kUnreadableKey, "an older copy");
    for (const Case& c : cases) {
        DataManager::ResetForTests();
        PlayerPrefs::SetString("UserData", c.text);
        // Called directly for its result, because GetData hands back a usable record in either
        // case and does not tell that the text failed.
        EXPECT_FALSE(DataManager::UpdateUserDataString(kDeviceId, c.text)) << c.what;
        EXPECT_EQ(DataManager::GetData().commonInfo.coin, 100) << c.what;
        EXPECT_EQ(PlayerPrefs::GetString(DataManager::kUnreadableKey), c.text) << c.what;
        DataManager::SetUserData();  // the new record takes the slot; the copy stays
        EXPECT_EQ(Stored(), *DataManager::GetUserDataString()) << c.what;
        EXPECT_EQ(PlayerPrefs::GetString(DataManager::kUnreadableKey), c.text) << c.what;
    }
}

// Between a clean load and an unreadable text: the members that read are used, the others are
// skipped, and the whole original text is kept aside so that nothing is lost at the next save.
TEST_F(DataManagerTest, ARecordReadWithMembersSkippedIsKeptAndTheSkippedNamesLogged) {
    struct Case {
        const char* text;
        const char* names;  // what the warning names
    };
    // 3000000000 is beyond the signed 32-bit maximum of 2147483647, so highScore is skipped. One
    // bad element inside a map or list is reported under the container's name, as with boostItems.
    const Case cases[] = {
        {R"({"commonInfo":{"coin":777,"highScore":3000000000},"characterInfo":5})",
         "commonInfo.highScore, characterInfo"},
        {R"({"commonInfo":{"coin":777,"boostItems":{"1":"x","2":3}}})", "commonInfo.boostItems"},
        {R"({"commonInfo":{"coin":777},"characterInfo":{"ownedCharacterList":[1,"secret",2]}})",
         "characterInfo.ownedCharacterList"},
    };
    for (const Case& c : cases) {
        DataManager::ResetForTests();
        // Removes the previous case's copy, so the one found below was made by this load.
        PlayerPrefs::DeleteKey(DataManager::kUnreadableKey);
        PlayerPrefs::SetString("UserData", c.text);
        // Created before the load and anew for each case, so it sees this load's warning and the
        // count of one line is not mixed with other cases.
        LogCapture log;
        EXPECT_EQ(DataManager::GetData().commonInfo.coin, 777) << c.text;  // what was read goes on
        EXPECT_EQ(PlayerPrefs::GetString(DataManager::kUnreadableKey), c.text);
        const auto lines = log.Matching(DataManager::kUnreadableKey);
        // Must be an ASSERT, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_NE(lines[0].find(c.names), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("3000000000"), std::string::npos) << "names only, never values";
        EXPECT_EQ(lines[0].find("secret"), std::string::npos) << "names only, never values";
        DataManager::SetUserData();
        EXPECT_EQ(PlayerPrefs::GetString(DataManager::kUnreadableKey), c.text) << "the copy outlives the save";
    }
}

// Uses GetData alone, without the direct UpdateUserDataString call made above, so the copy is
// shown to come from the ordinary load path.
TEST_F(DataManagerTest, GetDataKeepsTheUnreadableStoredText) {
    PlayerPrefs::SetString("UserData", "garbage");
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 100);
    EXPECT_EQ(PlayerPrefs::GetString(DataManager::kUnreadableKey), "garbage");
}

// Code elsewhere may hold a reference to the record, as `live` does here, so new contents go into
// the same object instead of a new one.
TEST_F(DataManagerTest, UpdateReplacesTheLiveRecordInPlace) {
    UserData& live = DataManager::GetData();
    EXPECT_TRUE(DataManager::UpdateUserDataString(kDeviceId, RecordText(55)));
    EXPECT_EQ(&DataManager::GetData(), &live);
    EXPECT_EQ(live.commonInfo.coin, 55);
}

TEST_F(DataManagerTest, ALoadedCopyReplacesTheRecordOnlyWhenItReads) {
    UserData& live = DataManager::GetData();
    live.commonInfo.coin = 10;
    // Saved first, so a refused copy can be checked against both the live record and the stored
    // text.
    DataManager::SetUserData();
    const std::string before = Stored();

    // An empty text is refused here, although an empty stored text on first launch simply means a
    // new player.
    for (const std::string& bad :
         {std::string(""), std::string("{oops"), KpUtil::EncryptString(RecordText(9), "x")}) {
        EXPECT_FALSE(DataManager::SetUserDataString(bad));
        EXPECT_EQ(live.commonInfo.coin, 10);
        EXPECT_EQ(Stored(), before);
    }

    // A copy with coins, characters and quests moved on, without boost levels.
    UserData copy = UserData::CreateNew(*TableManager::Instance()->GetData());
    copy.commonInfo.coin = 4000;
    // Leaves the copy without levels, so the seven expected afterwards can only come from the
    // repair, which therefore runs on this path as well.
    copy.commonInfo.boostItemLevels.clear();
    copy.characterInfo.ownedCharacterList = {1, 3, 6};
    copy.questInfo.currentProgressIndex = 2;
    EXPECT_TRUE(DataManager::SetUserDataString(copy.ToJsonText()));
    EXPECT_EQ(live.commonInfo.coin, 4000);
    EXPECT_EQ(live.characterInfo.ownedCharacterList, (std::vector<int32_t>{1, 3, 6}));
    EXPECT_EQ(live.questInfo.currentProgressIndex, 2);
    EXPECT_EQ(live.commonInfo.boostItemLevels.size(), 7u);
    // No SetUserData call comes before this, so accepting a copy also stores it.
    EXPECT_EQ(Stored(), *DataManager::GetUserDataString());

    // The older form reads too, with this device's id.
    EXPECT_TRUE(DataManager::SetUserDataString(KpUtil::EncryptString(RecordText(8), kDeviceId)));
    EXPECT_EQ(live.commonInfo.coin, 8);
}

TEST_F(DataManagerTest, SavingTwiceWritesTheNewerProgress) {
    DataManager::GetData().commonInfo.coin = 1;
    DataManager::SetUserData();
    DataManager::GetData().commonInfo.coin = 2;
    DataManager::SetUserData();
    // Drops the record in memory, so the 2 below has to come from the preferences.
    DataManager::ResetForTests();
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 2);
}

TEST_F(DataManagerTest, TestAuthForgetsEverySettingAndStartsANewPlayer) {
    // A setting unrelated to the record, to show that the preferences are emptied as a whole.
    PlayerPrefs::SetInt("BGM_Status", 0);
    PlayerPrefs::SetString("UserData", RecordText(5));
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 5);
    DataManager::TestAuth();
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("BGM_Status"));
    // Empty and not "<absent>": the wipe removed the key, and the load that followed went through
    // a first launch again.
    EXPECT_EQ(Stored(), "");
}

// GameManager saves through the onSaveOnLeave hook. Pausing with true and quitting both call it,
// while pausing with false, the return to the app, does not.
TEST_F(DataManagerTest, LeavingTheAppSavesALoadedRecord) {
    GameObject* root = GameObject::Create("GameManager");
    GameManager* gm = root->AddComponent<GameManager>();
    // The hook a load installs, before anything is loaded (as after a debug reset): nothing to save.
    GameManager::onSaveOnLeave = &DataManager::SetUserData;
    gm->OnApplicationPause(true);
    EXPECT_FALSE(PlayerPrefs::HasKey("UserData"));
    EXPECT_TRUE(DataManager::IsNull());
    // Taken away so that the saves below can only work if loading the record puts the hook back.
    GameManager::onSaveOnLeave = nullptr;

    DataManager::GetData().commonInfo.coin = 42;  // the load installs the hook itself
    gm->OnApplicationPause(false);  // coming back saves nothing
    // Still the empty text written by the first load; the 42 exists in memory only until the real
    // pause.
    EXPECT_EQ(Stored(), "");
    gm->OnApplicationPause(true);
    EXPECT_EQ(UserData::FromJsonText(Stored())->commonInfo.coin, 42);

    DataManager::GetData().commonInfo.coin = 43;
    gm->OnApplicationQuit();
    EXPECT_EQ(UserData::FromJsonText(Stored())->commonInfo.coin, 43);
}

}  // namespace
