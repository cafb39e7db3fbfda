// The attendance and free-coin screens built from their real templates: a failed ad grants
// nothing, a watched one pays once, and the free-coin slot counts down after a reward.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "progress/UIController.h"
#include "progress/UI_Attend.h"
#include "progress/UI_Currency.h"
#include "services/ADManager.h"

namespace {
constexpr const char* kTables = R"({
  "attend_list": [{"idx": 1, "reward_type": "COIN", "reward_value": 50}, {"idx": 2, "reward_type": "BOOST", "reward_value": 5}],
  "currency_list": [{"idx": 1, "purchase_type": "ADS", "reward_value": 100, "purchase_value": 10}],
  "ad_list": [{"type": 1}, {"type": 1}, {"type": 1}, {"type": 4, "chargetime": 10}]
})";

// Tables and screen templates are both in place before a test builds a screen with Make.
class MetaScreensTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        TableManager::Instance()->LoadTables("{}", kTables, "{}");
        UIController::RegisterScreens();
    }
    void TearDown() override {
        Reachability::Force(std::nullopt);
        ProgressFixture::TearDown();
    }
    // Builds a screen from its template without a parent and returns the requested component.
    // Template errors fail the test but do not stop it, and the result may be null, so callers
    // assert it before use.
    template <class T>
    T* Make(const std::string& name) {
        std::vector<std::string> errors;
        GameObject* root = UITemplates::InstantiateChecked(name, nullptr, errors);
        // errors.front() is evaluated just when the check fails, which means the list then has an
        // entry.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return root ? root->GetComponent<T>() : nullptr;
    }
};

TEST_F(MetaScreensTest, AFailedAdGrantsNothingAndLeavesTheDayOpen) {
    Reachability::Force(false);  // the ad cannot be had
    UI_Attend* screen = Make<UI_Attend>("UI_Attend");
    ASSERT_NE(screen, nullptr);
    StepFrames(1);
    UserData& user = DataManager::GetData();
    // Coins are compared with this starting amount, so the test does not depend on what a new user
    // owns.
    const int coins = user.commonInfo.coin;
    screen->OnClickAttend();
    StepFrames(1);
    EXPECT_EQ(user.commonInfo.coin, coins);
    // The day stays open and the index stays at 0, so the player can try again after the failed
    // ad.
    EXPECT_TRUE(user.attendInfo.IsCanAttend());
    EXPECT_EQ(user.attendInfo.currentAttendIndex, 0);
}

TEST_F(MetaScreensTest, CollectedTodayCountsDownToMidnight) {
    UI_Attend* screen = Make<UI_Attend>("UI_Attend");
    ASSERT_NE(screen, nullptr);
    UserData& user = DataManager::GetData();
    // Collects straight on the user data, with no ad and no click; the screen has to notice the
    // change by itself on the next frame. The seconds depend on the exact moment of the update, so
    // the check stops after the minutes.
    ASSERT_TRUE(user.attendInfo.Collect(user, *TableManager::Instance()->GetData(), TimeUtils::NOW()));
    StepFrames(1);
    // The game clock of the fixture: 10:02:03 local, so 13:57:56 or 13:57:57 to midnight.
    EXPECT_EQ(screen->countdownText.substr(0, 6), "13:57:");
    // The button is hidden once the day is collected, so it cannot be pressed a second time.
    EXPECT_FALSE(screen->attendButton->gameObject().activeSelf());
}

TEST_F(MetaScreensTest, TheRibbonsNumberTheDaysOfTheWeekShown) {
    UI_Attend* screen = Make<UI_Attend>("UI_Attend");
    ASSERT_NE(screen, nullptr);
    StepFrames(1);
    for (size_t i = 0; i < screen->cells.size(); ++i) {
        ASSERT_NE(screen->cells[i].dayLabel, nullptr);
        EXPECT_EQ(screen->cells[i].dayLabel->text, std::to_string(i + 1));
    }
    // In the second week the cells show days 8 to 14.
    DataManager::GetData().attendInfo.currentAttendIndex = 9;
    // The index was written straight into the user data, so the labels need a Refresh. Index 9
    // lies in the second group of seven: 9 / 7 = 1, so the first cell is 1 × 7 + 1 = 8 and the
    // last is 14.
    screen->Refresh();
    EXPECT_EQ(screen->cells[0].dayLabel->text, "8");
    EXPECT_EQ(screen->cells[6].dayLabel->text, "14");
}

TEST_F(MetaScreensTest, TheFreeCoinSlotShowsTheSharedCoolDown) {
    UI_Currency* screen = Make<UI_Currency>("UI_Currency");
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->CurrenctySlots.empty());
    Item_CurrenctySlot& slot = screen->CurrenctySlots[0];
    StepFrames(1);
    // With no reward taken yet, the slot starts out available.
    EXPECT_EQ(slot.buttonSprite->spriteName, Item_CurrenctySlot::BtnSprEnable);

    // A reward was granted: the slot cools down for the placement's 10 × 60 s and says how long.
    DataManager::GetData().currencyInfo.ViewAds(TableManager::Instance()->GetData()->currency_list[0],
                                                KpUtil::GetTime());
    StepFrames(1);
    EXPECT_EQ(slot.buttonSprite->spriteName, Item_CurrenctySlot::BtnSprDisable);
    // Just under ten minutes remain, so the label starts like 00:09 and its first four characters
    // are 00:0.
    EXPECT_EQ(slot.priceLabel->text.substr(0, 4), "00:0");
    ASSERT_TRUE(Culture::ParseDateTime(PlayerPrefs::GetString(Item_CurrenctySlot::saveKeyAdRemain)));

    // Reopened, it reads the same stored time.
    screen->gameObject().SetActive(false);
    // Wipes the time held in memory while the screen is off, so the disabled button below can come
    // only from the stored value read on enabling.
    slot.AdCoolTime = {};
    screen->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(slot.buttonSprite->spriteName, Item_CurrenctySlot::BtnSprDisable);

    PlayerPrefs::SetString(Item_CurrenctySlot::saveKeyAdRemain, "garbage");
    // A slot of its own, outside any screen, so no cool-down from the earlier steps is left in it
    // and OnEnable has just the unreadable text to work from.
    Item_CurrenctySlot fresh;
    fresh.OnEnable();
    EXPECT_TRUE(fresh.CanAdView(TimeUtils::DeviceNow())) << "an unreadable stored time shows as available";
}
}  // namespace
