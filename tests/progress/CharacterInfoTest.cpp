// Operations of UserData::CharacterInfo on the live record, and the events they send.
#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace {

class CharacterInfoTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        // data and chars point into the live record, so they hold only until
        // DataManager::ResetForTests; a test that resets must fetch both again.
        data = &DataManager::GetData();
        chars = &data->characterInfo;
        // One watcher takes all five types. That keeps the order between different events, and an
        // empty `seen` proves that none of them was sent.
        watcher = Watch({GameEventType::Purchased_Character, GameEventType::Update_CharacterIndex,
                         GameEventType::Update_Coin, GameEventType::Watch_Ads_Character_Complete,
                         GameEventType::Update_Character_Move_Url});
    }
    // Dereferences the lookup directly, so idx must be a character of the loaded table.
    static const Character_Node& Row(int idx) { return *TableManager::Instance()->GetCharacterList(idx); }

    UserData* data = nullptr;
    UserData::CharacterInfo* chars = nullptr;
    EventWatcher* watcher = nullptr;
};

TEST_F(CharacterInfoTest, GrantingDependsOnHowTheCharacterIsObtained) {
    struct Case {
        int idx;
        bool granted;
        int coinsAfter;  // from 100
    };
    const Case cases[] = {
        {2, true, 100},   // free (quest reward)
        {6, true, 100},   // ads
        {8, true, 100},   // chest
        {9, true, 100},   // attendance
        {3, true, -400},  // coins: spent first, the caller checks the balance
        {4, false, 100},  // score: unlocked only by the results screen
        {1, false, 100},  // already owned
    };
    for (const Case& c : cases) {
        // Each case needs a fresh record: a grant adds to the owned list, and character 3 leaves
        // 100 - 500 = -400 coins behind for whatever runs next.
        DataManager::ResetForTests();
        // The reset drops the record the pointers referred to, so both are taken from the new one.
        data = &DataManager::GetData();
        chars = &data->characterInfo;
        // The watcher outlives the reset, so events of the previous case would otherwise be
        // counted here.
        watcher->seen.clear();
        const size_t ownedBefore = chars->ownedCharacterList.size();

        chars->PurchasedCharacter(Row(c.idx));

        EXPECT_EQ(data->commonInfo.coin, c.coinsAfter) << c.idx;
        if (c.granted) {
            // A new character goes to the end of the list, so back() identifies it without relying
            // on what a new player owns.
            EXPECT_EQ(chars->ownedCharacterList.back(), c.idx);
            EXPECT_EQ(chars->currentCharacter, c.idx) << "a granted character is selected at once";
            EXPECT_EQ(IntPayloads(*watcher, GameEventType::Purchased_Character),
                      (std::vector<int32_t>{c.idx}));
            EXPECT_EQ(IntPayloads(*watcher, GameEventType::Update_CharacterIndex),
                      (std::vector<int32_t>{c.idx}));
        } else {
            EXPECT_EQ(chars->ownedCharacterList.size(), ownedBefore) << c.idx;
            EXPECT_EQ(chars->currentCharacter, 1) << c.idx;
            EXPECT_TRUE(watcher->seen.empty()) << c.idx;
        }
    }
}

// The price is taken before the character is added, so a listener to Purchased_Character already
// finds the reduced balance, and the selection is announced last.
TEST_F(CharacterInfoTest, EventsOfAPurchaseComeInOrder) {
    chars->PurchasedCharacter(Row(3));
    ASSERT_EQ(watcher->seen.size(), 3u);
    EXPECT_EQ(watcher->seen[0].type, GameEventType::Update_Coin);
    EXPECT_EQ(watcher->seen[1].type, GameEventType::Purchased_Character);
    EXPECT_EQ(watcher->seen[2].type, GameEventType::Update_CharacterIndex);
}

// A new player starts on character 1 and owns 5 but not 7. Choosing an unowned one is ignored
// without an error or an event, so a caller has to look at currentCharacter to notice.
TEST_F(CharacterInfoTest, OnlyOwnedCharactersCanBeSelected) {
    chars->ChangeCharacter(7);
    EXPECT_EQ(chars->currentCharacter, 1);
    EXPECT_TRUE(watcher->seen.empty());
    chars->ChangeCharacter(5);
    EXPECT_EQ(chars->currentCharacter, 5);
    EXPECT_EQ(IntPayloads(*watcher, GameEventType::Update_CharacterIndex), (std::vector<int32_t>{5}));
    EXPECT_TRUE(chars->HasCharacter(5));
    EXPECT_FALSE(chars->HasCharacter(7));
}

// A new player owns neither 6 nor 9, so the ad count is kept apart from ownership. UpdateAds only
// counts; it does not itself grant the character.
TEST_F(CharacterInfoTest, AdsAndLinksAreCountedPerCharacter) {
    EXPECT_EQ(chars->GetWatchCount(6), 0);
    chars->UpdateAds(6);
    chars->UpdateAds(6);
    chars->UpdateAds(9);
    EXPECT_EQ(chars->GetWatchCount(6), 2);
    EXPECT_EQ(chars->GetWatchCount(9), 1);
    EXPECT_EQ(watcher->Count(GameEventType::Watch_Ads_Character_Complete), 3u);

    EXPECT_FALSE(chars->IsMovedLink(8));
    chars->UpdateURL(8);
    chars->UpdateURL(8);  // announced every time
    EXPECT_TRUE(chars->IsMovedLink(8));
    // The second UpdateURL adds no duplicate entry, although its event is sent again.
    EXPECT_EQ(chars->movedLink.size(), 1u);
    EXPECT_EQ(watcher->Count(GameEventType::Update_Character_Move_Url), 2u);
}

}  // namespace
