// The shop, the upgrade screen and the quest screen driven through their buttons.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "progress/Item_CharacterList.h"
#include "progress/MetaScreensFixture.h"
#include "progress/UI_Main.h"
#include "progress/UI_Quest.h"
#include "progress/UI_Shop.h"
#include "progress/UI_Upgrade.h"
#include "progress/UiUpgradeSlot.h"

namespace {

// Drives the shop, upgrade and quest screens by clicking their buttons, then compares the labels,
// the live user data and the stored record. Each fixture opens its screen on first use and keeps
// the pointer, so data set before that call is there when the screen opens. Data changed later
// needs a Refresh, or another Centre in the shop, before the screen is checked. Ads are answered
// at once with adAnswer and logged in adsAsked, and Wait moves the clock for the cool-downs.
class ShopTest : public MetaScreensFixture {
protected:
    // The first call opens the shop and steps ten frames so that its lists can centre; later calls
    // return the same pointer.
    UI_Shop* Shop() {
        if (!shop) shop = Open<UI_Shop>(PrefabName::UI_Shop);
        return shop;
    }
    // Opens the character's family and centres its card.
    void Centre(int idx) {
        const Character_Node* row = TableManager::Instance()->GetCharacterList(idx);
        ASSERT_TRUE(row);
        // The tab comes first because opening it drops the current choice. That also makes
        // centring the same card again work out its button state afresh, which tests use after
        // changing coins or quests.
        Shop()->OpenTab(row->type);
        // The family's enum value indexes both cardLists and lists, so the two arrays must keep
        // the order of CharType.
        for (Item_CharacterList* card : shop->cardLists[static_cast<size_t>(row->type)])
            if (card->GetCharacterIndex() == idx)
                shop->lists[static_cast<size_t>(row->type)]->CenterOn(&card->gameObject(), true);
        // A fatal assertion leaves this helper but not the test that called it, so the caller's
        // later lines still run.
        ASSERT_TRUE(shop->currentCharacterTable && shop->currentCharacterTable->idx == idx);
    }
    // Uses the pointer directly, so Shop or Centre must have run before it.
    void Press() { shop->submitButton->Click(); }
    // The button has three labels for its different states. This returns the first one visible in
    // the hierarchy, or an empty text when none is.
    std::string ButtonText() const {
        for (UILabel* l : {shop->commonLabel, shop->coinPriceLabel, shop->adLabel})
            if (l->gameObject().activeInHierarchy()) return l->text;
        return "";
    }
    UI_Shop* shop = nullptr;
};

TEST_F(ShopTest, AnAdsCharacterCountsAdsThroughTheSharedCoolDownAndIsGrantedAtItsPrice) {
    // One of the three ads is already counted, so the label shows 3 - 1 = 2 still to watch.
    Data().characterInfo.watchingAds[6] = 1;
    Centre(6);
    EXPECT_EQ(shop->submitState, UI_Shop::SubmitState::Enable_Purchase);
    EXPECT_EQ(ButtonText(), "Watch Ad");
    EXPECT_EQ(shop->adCountLabel->text, "2");

    Press();  // the second ad
    // The scripted ad answers inside the click, so the results can be checked without stepping a
    // frame.
    EXPECT_EQ(adsAsked, std::vector<ADType>{ADType::Shop});
    EXPECT_EQ(Data().characterInfo.GetWatchCount(6), 2);
    EXPECT_EQ(shop->adCountLabel->text, "1");
    EXPECT_EQ(StoredRecord()->characterInfo.GetWatchCount(6), 2) << "a counted ad is saved";
    EXPECT_FALSE(PlayerPrefs::GetString(UI_Shop::kAdRemainKey).empty());

    // The next ad waits 300 s, counting down from 04:59; the disabled button takes no press.
    struct Tick {
        // Seconds since the previous row, not since the ad. The rows add up to 0.5, 59.5, 239 and
        // 299 s, so the last one stands one second before the button comes back.
        double after;
        const char* text;
    };
    for (Tick t : {Tick{0.5, "04:59"}, Tick{59.0, "04:00"}, Tick{179.5, "01:00"}, Tick{60.0, "00:00"}}) {
        Wait(t.after);
        EXPECT_EQ(shop->adLabel->text, t.text);
        EXPECT_FALSE(shop->submitButton->isEnabled());
        EXPECT_EQ(shop->submitSprite->spriteName, "btn_bg_g_1_jp");
    }
    Press();
    EXPECT_EQ(adsAsked.size(), 1u);
    Wait(1.0);  // 300 s
    EXPECT_TRUE(shop->submitButton->isEnabled());
    EXPECT_EQ(shop->adLabel->text, "Watch Ad");

    // A refused ad warns and leaves the count at 2. It starts no cool-down either, as the next
    // press is taken without any wait.
    adAnswer = false;
    Press();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0007");
    EXPECT_EQ(Data().characterInfo.GetWatchCount(6), 2);

    adAnswer = true;
    Press();  // the third ad: granted and selected at once
    // The count goes from 2 to 3, which is the price in the table, so this ad completes the
    // purchase.
    EXPECT_TRUE(Data().characterInfo.HasCharacter(6));
    EXPECT_EQ(Data().characterInfo.currentCharacter, 6);
    EXPECT_EQ(StoredRecord()->characterInfo.currentCharacter, 6);
}

TEST_F(ShopTest, ACoinCharacterIsBoughtOnlyWithEnoughCoins) {
    Centre(3);
    EXPECT_EQ(ButtonText(), "500");
    EXPECT_EQ(shop->submitSprite->spriteName, "btn_bg_g_1_jp") << "100 coins do not reach 500";
    // Too few coins turn the button grey but leave it clickable, so that the press can explain
    // itself with a warning. During the ad cool-down it is disabled instead.
    Press();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0005");
    EXPECT_EQ(Data().commonInfo.coin, 100);
    EXPECT_FALSE(Data().characterInfo.HasCharacter(3));

    // Adds to the balance: 100 + 500 = 600, and the purchase then leaves 100.
    Data().commonInfo.UpdateCoin(500);
    // Centring again makes the button compare the price with the new balance.
    Centre(3);
    EXPECT_EQ(shop->submitSprite->spriteName, "btn_gr_jp");
    Press();
    EXPECT_EQ(Data().commonInfo.coin, 100);
    EXPECT_EQ(Data().characterInfo.currentCharacter, 3);
    // The test captions have no btn_ rows, so the label shows the id itself. btn_0006 stands on
    // the character in use, btn_0007 on one that is owned but not in use.
    EXPECT_EQ(ButtonText(), "btn_0006");
    auto stored = StoredRecord();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->commonInfo.coin, 100);
    EXPECT_TRUE(stored->characterInfo.HasCharacter(3));

    Centre(1);  // an owned character is selected with the button
    EXPECT_EQ(ButtonText(), "btn_0007");
    Press();
    EXPECT_EQ(Data().characterInfo.currentCharacter, 1);
}

TEST_F(ShopTest, LockedCharactersSayHowTheyAreObtained) {
    Centre(10);  // by score, 1000
    EXPECT_EQ(shop->submitState, UI_Shop::SubmitState::Locked);
    // The price from the table followed by the etc_020 caption.
    EXPECT_EQ(ButtonText(), "1000 pts");
    Press();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0021");

    Centre(8);  // chests only
    EXPECT_EQ(ButtonText(), "btn_0016");
    Press();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0004");

    Centre(21);  // behind a quest
    EXPECT_EQ(shop->submitState, UI_Shop::SubmitState::Locked);
    // Index 2 is Q_GIFT, the third quest in the table. Completing it makes the character
    // obtainable but does not grant it.
    Data().questInfo.progressList[2].isCompleted = true;
    Centre(21);
    EXPECT_EQ(shop->submitState, UI_Shop::SubmitState::Enable_Purchase);

    Centre(20);  // a link: locked until it is opened, then granted and selected
    EXPECT_EQ(ButtonText(), "btn_0017");
    Press();
    // The fixture's handler records the address and reports success, so no browser opens and the
    // grant follows within the same press.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/skyhop"});
    EXPECT_TRUE(Data().characterInfo.IsMovedLink(20));
    EXPECT_TRUE(Data().characterInfo.HasCharacter(20));
    EXPECT_EQ(Data().characterInfo.currentCharacter, 20);
    EXPECT_EQ(shop->submitState, UI_Shop::SubmitState::Used);
}

TEST_F(ShopTest, ABestScoreUnlocksOnSightAndTheNewMarkGoesWhenSelected) {
    // Set before Shop is first called, so the screen opens with the score and the new mark in
    // place. 500 is exactly the price of character 14, so reaching the score is enough.
    Data().commonInfo.highScore = 500;
    Data().characterInfo.newAddCharacter[14] = "SPECIAL";
    Shop();
    // The icons follow the family order: index 2 is SPECIAL, where the new character belongs, and
    // index 1 is LUMI.
    EXPECT_TRUE(shop->notiIcons[2]->activeSelf());
    EXPECT_FALSE(shop->notiIcons[1]->activeSelf());
    Centre(14);
    // Centring alone grants it, with no press, and the button then offers to select it.
    EXPECT_TRUE(Data().characterInfo.HasCharacter(14)) << "owned when centred with a best score of 500";
    EXPECT_EQ(ButtonText(), "btn_0007");
    EXPECT_TRUE(StoredRecord()->characterInfo.HasCharacter(14));
    Centre(14);
    EXPECT_EQ(std::count(Data().characterInfo.ownedCharacterList.begin(),
                         Data().characterInfo.ownedCharacterList.end(), 14),
              1)
        << "centring again does not own it twice";
    Press();
    EXPECT_EQ(Data().characterInfo.currentCharacter, 14);
    // Character 14 was the one entry, so selecting it leaves the map empty and its family's icon
    // goes out.
    EXPECT_TRUE(Data().characterInfo.newAddCharacter.empty());
    EXPECT_FALSE(shop->notiIcons[2]->activeSelf());
    EXPECT_TRUE(StoredRecord()->characterInfo.newAddCharacter.empty());
}

TEST_F(ShopTest, ListsCentreOnTheSelectedCharacterAndArrowsStepThroughTheFamily) {
    // Nothing is centred by hand here; opening the shop must settle on character 1, the one in
    // use.
    Shop();
    EXPECT_EQ(shop->selectCharType, CharType::KOVA);
    ASSERT_TRUE(shop->currentCharacterTable);
    EXPECT_EQ(shop->currentCharacterTable->idx, 1);
    EXPECT_FALSE(shop->leftArrow->isEnabled());
    // The KOVA family has three cards, 1, 3 and 8, in table order.
    EXPECT_EQ(shop->countLabel->text, "1/3");
    shop->rightArrow->Click();
    // One second of frames lets the list finish moving before the card is read.
    StepFrames(60);
    EXPECT_EQ(shop->currentCharacterTable->idx, 3);
    shop->rightArrow->Click();
    StepFrames(60);
    EXPECT_EQ(shop->currentCharacterTable->idx, 8);
    EXPECT_FALSE(shop->rightArrow->isEnabled());
    shop->OpenTab(CharType::LUMI);  // nothing of the last family stays chosen
    EXPECT_EQ(shop->currentCharacterTable, nullptr);
    EXPECT_FALSE(shop->submitButton->gameObject().activeSelf());
    shop->leftArrow->Click();  // from no card: the last one
    StepFrames(60);
    EXPECT_EQ(shop->currentCharacterTable->idx, 21);
    // A family without the character in use settles on the card in the middle of its list.
    shop->OpenTab(CharType::SPECIAL);
    StepFrames(60);
    ASSERT_TRUE(shop->currentCharacterTable);
    EXPECT_EQ(shop->currentCharacterTable->type, CharType::SPECIAL);
    // The list and the shop must agree on the very same object, not just on the family.
    EXPECT_EQ(shop->lists[2]->centeredObject(), shop->centeredObj);
    EXPECT_TRUE(shop->submitButton->gameObject().activeSelf());
}

TEST_F(ShopTest, ADragClearsTheChoiceAndTheListSpringsOntoTheNearestCard) {
    UIScrollView* kova = Shop()->lists[0];
    // Created after the shop has opened, so the events from the first centring are not in its
    // record.
    auto* watch = GameObject::Create("watch")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::Centered_CharacterList});
    kova->OnUIDragStart();
    EXPECT_EQ(shop->currentCharacterTable, nullptr);
    EXPECT_FALSE(shop->submitButton->gameObject().activeSelf());
    kova->OnUIDrag({-250.0f, 0.0f});  // a card and a bit to the left
    kova->OnUIDragEnd();
    // The card is chosen at the release, before any frame runs; the frames below just bring the
    // list to rest on it.
    ASSERT_TRUE(shop->currentCharacterTable);
    EXPECT_EQ(shop->currentCharacterTable->idx, 3);
    StepFrames(90);
    EXPECT_FALSE(kova->isSpringing()) << "the spring comes to rest";
    EXPECT_NEAR(kova->centeredObject()->position().x, kova->gameObject().position().x, 0.5f);
    // -1 reports the choice cleared at the drag start and 3 the card picked at the release. Coming
    // to rest must not send a third event.
    EXPECT_EQ(IntPayloads(*watch, GameEventType::Centered_CharacterList), (std::vector<int32_t>{-1, 3}));
}

TEST_F(ShopTest, TheLobbyShowsTheCharacterChosenInTheShop) {
    // Owned directly, so the press below selects the character and costs no coins.
    Data().characterInfo.ownedCharacterList.push_back(3);
    Centre(3);
    Press();
    Close(PrefabName::UI_Shop);
    StepFrames(1);
    auto* lobby = ui->GetObject(PrefabName::UI_Main)->GetComponent<UI_Main>();
    ASSERT_TRUE(lobby && lobby->characterSprites[0]);
    // Both names come from the character's table row: its atlas, and its image type A put in front
    // of _Idle_1.
    EXPECT_EQ(lobby->characterSprites[0]->atlasName, "Character4");
    EXPECT_EQ(lobby->characterSprites[0]->spriteName, "A_Idle_1");
}

class UpgradeTest : public MetaScreensFixture {
protected:
    // Opens the screen on first use, then finds the card by boost type; null when no card has that
    // type.
    UiUpgradeSlot* Slot(BoostType type) {
        if (!screen) screen = Open<UI_Upgrade>(PrefabName::UI_Upgrade);
        for (UiUpgradeSlot* s : screen->ItemSlots)
            if (s->slotBoostType == type) return s;
        return nullptr;
    }
    UI_Upgrade* screen = nullptr;
};

TEST_F(UpgradeTest, CoinsRaiseALevelUpToSeven) {
    // Exactly the first price, so the purchase must go through and leave 0.
    Data().commonInfo.coin = 120;
    UiUpgradeSlot* jet = Slot(BoostType::JETPACK);
    ASSERT_TRUE(jet);
    EXPECT_EQ(jet->UpgradePriceLabel->text, "120");
    jet->UpgradeButton->Click();
    EXPECT_EQ(Data().commonInfo.GetItemLevel(1), 2);
    EXPECT_EQ(Data().commonInfo.coin, 0);
    EXPECT_EQ(jet->UpgradePriceLabel->text, "240");
    EXPECT_EQ(jet->UpgradeButtonSprite->spriteName, "btn_bg_g_1_jp");
    EXPECT_EQ(jet->InfoLable->text, "10 footholds");
    // The gauge counts from 0, so level 2 lights index 1 and leaves index 2 dark.
    EXPECT_TRUE(jet->LevelGaugeGObjs[1]->activeSelf());
    EXPECT_FALSE(jet->LevelGaugeGObjs[2]->activeSelf());
    auto stored = StoredRecord();
    ASSERT_TRUE(stored) << "an upgrade is saved at once";
    EXPECT_EQ(stored->commonInfo.GetItemLevel(1), 2);
    EXPECT_EQ(stored->commonInfo.coin, 0);

    jet->UpgradeButton->Click();  // 240 needed, 0 held
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0005");
    EXPECT_EQ(Data().commonInfo.GetItemLevel(1), 2);

    // Jumps straight to the top level. The ample coins below make sure that it is the level and
    // not the price that stops the upgrade.
    Data().commonInfo.boostItemLevels[1] = 7;
    Data().commonInfo.coin = 100000;
    jet->Refresh();
    EXPECT_EQ(jet->UpgradePriceLabel->text, "MAX");
    EXPECT_EQ(jet->UpgradeButtonSprite->spriteName, "btn_pk_jp");
    EXPECT_FALSE(jet->PriceIconGObj->activeSelf());
    jet->UpgradeButton->Click();
    EXPECT_EQ(Data().commonInfo.GetItemLevel(1), 7);
    EXPECT_EQ(Data().commonInfo.coin, 100000);
    EXPECT_FALSE(UiUpgradeSlot::CanUpgrade(BoostType::JETPACK));
}

TEST_F(UpgradeTest, TheFeverCardShowsTheTimeAddedToAFever) {
    UiUpgradeSlot* fever = Slot(BoostType::FEVER);
    // Both texts put the same number into different captions, etc_007 and etc_013, and it is 0
    // before any upgrade.
    EXPECT_EQ(fever->InfoLable->text, "+0 s");
    EXPECT_EQ(fever->DescLable->text, "Fever lasts 0 seconds longer.");
}

TEST_F(UpgradeTest, TheBonusLifeTakesAnAdAndThenChargesForSixHours) {
    UiUpgradeSlot* life = Slot(BoostType::BONUS_LIFE);
    EXPECT_TRUE(UiUpgradeSlot::IsAdUpgradeReady()) << "no ad watched yet";
    // The ad text is read after a frame has run, as the charge state follows the clock.
    StepFrames(1);
    EXPECT_EQ(life->UpgradePriceLabel->text, "Watch Ad");
    life->UpgradeButton->Click();
    EXPECT_EQ(adsAsked, std::vector<ADType>{ADType::Upgrade});
    EXPECT_EQ(Data().commonInfo.GetItemLevel(2), 2);
    EXPECT_EQ(Data().commonInfo.coin, 100) << "costs no coins";
    EXPECT_EQ(StoredRecord()->commonInfo.GetItemLevel(2), 2);
    Wait(1.0);
    EXPECT_EQ(life->UpgradePriceLabel->text, "05:59:59");
    EXPECT_EQ(life->PriceIconSpr->spriteName, "Icon_Ads6");
    life->UpgradeButton->Click();
    EXPECT_EQ(adsAsked.size(), 1u) << "no ad while charging";
    // With the second already waited this makes exactly six hours, the first moment the ad is
    // offered again.
    Wait(6 * 3600.0 - 1.0);
    EXPECT_EQ(life->UpgradePriceLabel->text, "Watch Ad");
    EXPECT_TRUE(UiUpgradeSlot::IsAdUpgradeReady());
}

TEST_F(UpgradeTest, TheAdChestIsReadyWithoutAStoredTimeOpensAndChargesForTwelveHours) {
    // A stored text that is no date counts as no stored time, so the chest must be ready and not
    // stuck.
    PlayerPrefs::SetString("UI_Upgrade_Gacha_AdRemain", "not a date");
    // Called to open the screen; the card it returns is not used.
    Slot(BoostType::MAGNET);
    StepFrames(1);
    EXPECT_EQ(screen->timeLabel->text, "Free chest!");
    EXPECT_TRUE(screen->GachaOpenGo->activeSelf());
    screen->chestButton->Click();
    EXPECT_EQ(adsAsked, std::vector<ADType>{ADType::Upgrade_Gacha});
    EXPECT_EQ(Data().commonInfo.ViewRewardCnt, 1);
    EXPECT_TRUE(screen->chestWindow->activeSelf());
    EXPECT_TRUE(screen->chest.rewardCoin->activeSelf());
    // The starting 100 plus the 30 of the one chest row.
    EXPECT_EQ(Data().commonInfo.coin, 130) << "chest coins are granted and stored as it opens";
    EXPECT_EQ(StoredRecord()->commonInfo.coin, 130);
    StepFrames(120);
    EXPECT_EQ(Data().commonInfo.coin, 130) << "not again when the opening ends";
    // A tap on the dimmed background closes the chest window.
    UIEventListener::Get(*screen->chestDim)->onClick();
    EXPECT_FALSE(screen->chestWindow->activeSelf());
    Wait(1.0);
    EXPECT_EQ(screen->timeLabel->text, "11:59:56");  // three seconds and a few frames on
    EXPECT_TRUE(screen->GachaCloseGo->activeSelf());
    screen->chestButton->Click();
    EXPECT_EQ(adsAsked.size(), 1u);
}

class QuestScreenTest : public MetaScreensFixture {
protected:
    // Opens the quest screen on first use and returns the same pointer afterwards.
    UI_Quest* Screen() {
        if (!screen) screen = Open<UI_Quest>(PrefabName::UI_Quest);
        return screen;
    }
    UI_Quest* screen = nullptr;
};

TEST_F(QuestScreenTest, AMetGoalIsClaimedWhenTheRewardWindowEnds) {
    Screen();
    EXPECT_EQ(screen->descLabel->text, "Play 2 runs");
    EXPECT_EQ(screen->progressLabel->text, "0 / 2");
    EXPECT_FALSE(screen->okButton->gameObject().activeSelf());
    screen->okButton->Click();  // hidden and not met: nothing happens
    EXPECT_FALSE(screen->rewardWindow->activeSelf());

    // More than the goal of 2, to show that the extra runs do not appear in the label. Written
    // directly, so the screen needs the Refresh below.
    Data().questInfo.CurrentQuest()->value1 = 5;
    screen->Refresh();
    EXPECT_EQ(screen->progressLabel->text, "2 / 2") << "the count shown stops at the goal";
    EXPECT_TRUE(screen->okButton->gameObject().activeSelf());
    EXPECT_TRUE(screen->rewardPanes.coinPane->activeSelf());
    screen->okButton->Click();
    EXPECT_TRUE(screen->rewardWindow->activeSelf());
    screen->okButton->Click();  // a second press while the window plays claims nothing more
    // Unlike chest coins, a quest reward is paid when its window ends, so the balance has not
    // moved yet.
    EXPECT_EQ(Data().commonInfo.coin, 100);
    StepFrames(120);
    EXPECT_FALSE(screen->rewardWindow->activeSelf());
    // 100 + 50: one payment, despite the two presses.
    EXPECT_EQ(Data().commonInfo.coin, 150);
    EXPECT_TRUE(Data().questInfo.IsClearQuest("Q_PLAY"));
    EXPECT_EQ(StoredRecord()->commonInfo.coin, 150);
    // The table gives this quest a count of 3, but the label uses a goal of 1, since 3 is the
    // stage to reach and not a number to add up.
    EXPECT_EQ(screen->progressLabel->text, "0 / 1") << "the stage quest shows met or not";
    EXPECT_TRUE(screen->rewardPanes.itemPane->activeSelf());
}

TEST_F(QuestScreenTest, ASkipNeedsAWatchedAdAndTheLastClaimShowsTheAllClearState) {
    Screen();
    adAnswer = false;
    screen->skipButton->Click();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0007");
    // A refused ad leaves the same quest in place.
    EXPECT_EQ(Data().questInfo.CurrentQuest()->quest_id, "Q_PLAY");
    adAnswer = true;
    screen->skipButton->Click();
    EXPECT_EQ(Data().questInfo.CurrentQuest()->quest_id, "Q_STAGE");
    // The count rises by 1 for the ad that was watched, while adsAsked below also holds the
    // refused one.
    EXPECT_EQ(Data().commonInfo.ViewRewardCnt, 1);
    EXPECT_EQ(adsAsked, (std::vector<ADType>{ADType::Quest, ADType::Quest}));

    // Completes every quest in the data without claiming, so the Refresh finds none left to show.
    for (auto& q : Data().questInfo.progressList) q.isCompleted = true;
    screen->Refresh();
    EXPECT_TRUE(screen->allClearContent->activeSelf());
    EXPECT_FALSE(screen->questContent->activeSelf());
    EXPECT_EQ(screen->allClearTitle->text, "questname_0011");
    EXPECT_EQ(screen->allClearText->text, "questname_0012");
}

}  // namespace
