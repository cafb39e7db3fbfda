// What the progress side does with the online services: achievement counting and unlocks, the
// cloud merge of a text that does not read, the cloud dialog as the settings screen opens it, and
// the ranking screen's cache, own place and rows.
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/World.h"
#include "engine/ui/UILabel.h"
#include "progress/CloudSaveSystem.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_AlertMessage.h"
#include "progress/UI_CloudAlarm.h"
#include "progress/UI_Ranking.h"
#include "services/AnalyticsManager.h"
#include "services/OnlineServices.h"

namespace {
// Rows are built by hand so that a test picks its own goals instead of the 10 and 20 plays in the
// fixture's table. The members not named here keep their defaults.
Achievement_Node Row(UserActionType type, int goal, const char* code) {
    Achievement_Node r;
    r.ach_group = GroupType::ACHIEVEMENT;
    r.ach_type = type;
    r.ach_count = goal;
    r.android_code = code;
    return r;
}
}  // namespace

// Swaps the function that reports an unlock for one that writes the id down, so a test can tell a
// report that was sent from one the service took. The real reporter is kept in saved_ and put back
// in TearDown.
class AchievementTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        saved_ = UserData::AchievementInfo::reporter();
        // reporter() hands out a reference to a shared slot, so this assignment replaces the
        // reporter for the code under test as well. It has to come after the old one is saved.
        UserData::AchievementInfo::reporter() = [this](const std::string& id, std::function<void(bool)> taken) {
            reported.push_back(id);
            // With serviceTakes off the callback is not called with false, it is not called at
            // all, which is how a service that never answers looks.
            if (serviceTakes) taken(true);
        };
    }
    void TearDown() override {
        // The lambda captures this fixture, so it must leave the shared slot before the fixture is
        // gone.
        UserData::AchievementInfo::reporter() = saved_;
        ProgressFixture::TearDown();
    }
    // Ids in the order they were reported, including those the service did not take.
    std::vector<std::string> reported;
    bool serviceTakes = true;

private:
    UserData::AchievementInfo::Reporter saved_;
};

TEST_F(AchievementTest, ThreeDistinctCharactersUnlockOnTheFourthRunOf2_2_5_7) {
    const std::vector<Achievement_Node> rows = {Row(UserActionType::CHAR, 3, "ach_chars")};
    auto& ach = DataManager::GetData().achievementInfo;
    // The count is of distinct characters: 2, 2, 5 gives two of them, one short of the goal of 3.
    // Counting runs instead would unlock here, on the third call.
    for (int character : {2, 2, 5}) ach.UpdateData(rows, UserActionType::CHAR, character);
    EXPECT_TRUE(reported.empty());
    // Character 7 is the third distinct one, so the row reaches its goal and is reported on this
    // call.
    ach.UpdateData(rows, UserActionType::CHAR, 7);
    EXPECT_EQ(reported, std::vector<std::string>{"ach_chars"});
    EXPECT_TRUE(ach.IsAlreadySubmit("ach_chars"));
    ach.UpdateData(rows, UserActionType::CHAR, 8);  // taken once: never reported again
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(AchievementTest, OneRunScoreCountsTheLastRunNotTheBest) {
    const std::vector<Achievement_Node> rows = {Row(UserActionType::GSCORE, 5000, "ach_5000")};
    auto& ach = DataManager::GetData().achievementInfo;
    serviceTakes = false;  // the 6000 run is reported but the service never takes it
    // 6000 is over the goal of 5000, so the report goes out. Without the service's answer the id
    // stays unsubmitted, which leaves it open to be reported again later.
    ach.UpdateData(rows, UserActionType::GSCORE, 6000);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_FALSE(ach.IsAlreadySubmit("ach_5000"));
    serviceTakes = true;
    // This is the run that tells last from best: a counter holding the best would still stand at
    // 6000 and send a second report here.
    ach.UpdateData(rows, UserActionType::GSCORE, 4000);
    EXPECT_EQ(reported.size(), 1u);  // 4000 is below the goal: no report, still locked
    EXPECT_FALSE(ach.IsAlreadySubmit("ach_5000"));
    // Exactly the goal is enough, and the earlier report that was not taken does not block this
    // one.
    ach.UpdateData(rows, UserActionType::GSCORE, 5000);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_TRUE(ach.IsAlreadySubmit("ach_5000"));
}

TEST_F(AchievementTest, MissingCounterIsNotCompleteAndPlaysAreCounted) {
    // A fresh object rather than the live record, so no counter exists yet.
    UserData::AchievementInfo ach;
    // The goal of 0 is chosen on purpose: a missing counter read as 0 would meet it, but the
    // answer must still be false.
    EXPECT_FALSE(ach.IsComplete(UserActionType::SNS, 0));
    EXPECT_EQ(ach.GetPlayingCount(), 0);
    EXPECT_FALSE(ach.IsAlreadySubmit("new_id"));
    // The question itself leaves an entry for the unknown id in the list, so IsAlreadySubmit is
    // not a pure read.
    EXPECT_TRUE(ach.achievementCompleteList.count("new_id"));
    const std::vector<Achievement_Node> rows = {Row(UserActionType::PLAY, 3, "ach_play3"),
                                                Row(UserActionType::PLAY, 3, "")};  // no id: never reported
    // Both rows reach their goal of 3 on the third call, and the row that has an id is reported
    // once, not on each play.
    for (int i = 0; i < 3; ++i) ach.UpdateData(rows, UserActionType::PLAY, 1);
    EXPECT_EQ(ach.GetPlayingCount(), 3);
    EXPECT_EQ(reported, std::vector<std::string>{"ach_play3"});
}

TEST_F(AchievementTest, ACloudTextThatDoesNotReadLeavesProgressAsItWas) {
    DataManager::GetData().commonInfo.coin = 777;
    // Saves the 777 coins first, so that the text compared below holds real progress and a failed
    // merge that wrote something would show.
    DataManager::SetUserData();
    const std::string stored = PlayerPrefs::GetString("UserData");
    CloudSaveSystem& cloud = CloudSaveSystem::Instance();
    // Three ways a text can fail to read: broken JSON, no text at all, and control bytes. The \x02
    // escape ends at the g because g is no hex digit; a word starting with a to f would be
    // swallowed by it.
    for (const char* text : {"{not json", "", "\x01\x02garbage"}) {
        SCOPED_TRACE(text);
        cloud.MergeLoadedText(text);
        EXPECT_EQ(DataManager::GetData().commonInfo.coin, 777);
        // Comparing the whole stored text catches a change to other fields, not just to the coins.
        EXPECT_EQ(PlayerPrefs::GetString("UserData"), stored);
    }
    // A copy that reads replaces the record and is saved at once.
    UserData other = DataManager::CreateNewUserData();
    other.commonInfo.coin = 4242;
    // The text goes through the record's own writer, so this also checks that what ToJsonText
    // writes can be read back.
    cloud.MergeLoadedText(other.ToJsonText());
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 4242);
    EXPECT_NE(PlayerPrefs::GetString("UserData"), stored);
    EXPECT_EQ(cloud.lastResult, "loaded");
}

// Offline, so every sign-in the dialog starts fails at once.
class CloudAlarmTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        // Cleared before Boot, because start-up runs with whatever state the services hold at that
        // moment.
        OnlineServices::ResetForTests();
        Boot();
    }
    void TearDown() override {
        OnlineServices::ResetForTests();
        UIControllerFixture::TearDown();
    }
    // What the settings screen's cloud buttons do: open the dialog, then say which one it is.
    UI_CloudAlarm* Open(GameEventType alarm) {
        View(PrefabName::UI_CloudAlarm);
        // The event must follow the opening: a closed dialog does not listen, so sent first it
        // would be lost and the dialog would keep its old kind and texts.
        KpUtil::SendGameEvent(alarm, nullptr);
        StepFrames(1);
        return World::Get().FindObjectOfType<UI_CloudAlarm>();
    }
};

// Runs the save case and then the load case on one screen manager, so the second pass also meets
// the labels the first one left behind. The expected texts are caption keys because the fixture
// loads no captions.
TEST_F(CloudAlarmTest, ToldSaveOrLoadRightAfterOpeningItSetsItsTextsAndAFailedSignInSaysSo) {
    struct Case {
        GameEventType alarm;
        const char *confirm, *body, *toast;
    };
    for (const Case& c : {Case{GameEventType::ViewAlarm_CloudSave, "btn_0020", "warning_0019", "warning_0017"},
                          Case{GameEventType::ViewAlarm_CloudLoad, "btn_0021", "warning_0020", "warning_0018"}}) {
        SCOPED_TRACE(c.confirm);
        UI_CloudAlarm* dialog = Open(c.alarm);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(Shows("UI_CloudAlarm"));
        EXPECT_EQ(dialog->titleLabel->text, "warning_0014");
        EXPECT_EQ(dialog->bodyLabel->text, c.body);
        EXPECT_EQ(dialog->confirmLabel->text, c.confirm);
        // The first pass leaves btn_0023 on this button, so in the second pass this fails unless
        // opening the dialog sets the label again.
        EXPECT_EQ(dialog->backLabel->text, "btn_0002") << "reset from the last opening";
        dialog->confirmButton->Click();
        // Gives the failed sign-in a few frames to come back to the dialog before its toast and
        // label are read.
        StepFrames(3);
        EXPECT_EQ(UI_AlertMessage::lastMessage, c.toast);
        EXPECT_EQ(dialog->backLabel->text, "btn_0023");
        EXPECT_TRUE(Shows("UI_CloudAlarm")) << "the dialog stays until the player closes it";
        dialog->backButton->Click();
        StepFrames(1);
        EXPECT_FALSE(Shows("UI_CloudAlarm"));
    }
}

TEST_F(CloudAlarmTest, CloudDoneRelabelsTheBackButtonAndAClosedDialogHearsNothing) {
    UI_CloudAlarm* dialog = Open(GameEventType::ViewAlarm_CloudSave);
    ASSERT_TRUE(dialog);
    // Sent by hand, so the relabelling is tested apart from a sign-in.
    KpUtil::SendGameEvent(GameEventType::Cloud_DONE, nullptr);
    EXPECT_EQ(dialog->backLabel->text, "btn_0023");
    Close(PrefabName::UI_CloudAlarm);
    StepFrames(1);
    KpUtil::SendGameEvent(GameEventType::ViewAlarm_CloudLoad, nullptr);
    // The dialog pointer is still good after closing, since the screen is hidden and not
    // destroyed. The load event must not have turned it from Save.
    EXPECT_EQ(dialog->AlarmType, UI_CloudAlarm::Alarm::Save);
    EXPECT_EQ(dialog->confirmLabel->text, "btn_0020");
}

// The ranking cache and its request counter are static and would carry over from one test to the
// next, so they are reset before Boot and again at the end.
class RankingScreenTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        UI_Ranking::ResetForTests();
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
        Boot();
    }
    void TearDown() override {
        UI_Ranking::ResetForTests();
        UIControllerFixture::TearDown();
    }
    UI_Ranking* Screen() { return World::Get().FindObjectOfType<UI_Ranking>(true); }
    // A missing label reads as "?", which fails the comparison with a clear message instead of
    // crashing the test.
    static std::string Text(UILabel* l) { return l ? l->text : "?"; }
};

TEST_F(RankingScreenTest, ReopeningWithinAMinuteShowsTheCacheAndAfterItAsksAgain) {
    View(PrefabName::UI_Ranking);
    StepFrames(2);
    EXPECT_EQ(UI_Ranking::requests, 1);
    ASSERT_TRUE(Screen());
    EXPECT_TRUE(Screen()->shown);  // the services are not ready: the answers come at once
    EXPECT_EQ(UI_AlertMessage::lastMessage, TableManager::Instance()->GetCaption("warning_0002"));
    Close(PrefabName::UI_Ranking);
    // One frame that lasts 30 s, spent with the screen closed.
    StepFrames(1, 30.0f);
    View(PrefabName::UI_Ranking);
    StepFrames(2);
    EXPECT_EQ(UI_Ranking::requests, 1) << "30 s after the request";
    Close(PrefabName::UI_Ranking);
    // Brings the time since the request to 61 s. The cached showing at 30 s must not restart the
    // minute, or only 31 s would have passed and no second request would be made.
    StepFrames(1, 31.0f);
    View(PrefabName::UI_Ranking);
    StepFrames(2);
    EXPECT_EQ(UI_Ranking::requests, 2) << "61 s after the request";
}

TEST_F(RankingScreenTest, TheOwnPlaceIsTheLastRowWithTheOwnNickAndTheRowsShowPlacesOrMedals) {
    View(PrefabName::UI_Ranking);
    StepFrames(2);
    UI_Ranking* screen = Screen();
    ASSERT_TRUE(screen);
    RankingManager* rm = RankingManager::Instance();
    rm->rankingList.clear();
    // Scores run down from 1000 to 995, and the nick "Me" stands in the rows with index 1 and 4,
    // with 999 and 996 points.
    for (int i = 0; i < 6; ++i)
        rm->rankingList.push_back({i == 1 || i == 4 ? "Me" : "P" + std::to_string(i), 1000 - i, {}, i % 3 + 1, ""});
    // The same nick and score as the row with index 4, so the expected place is 4 + 1 = 5.
    // Stopping at the first match would give 2.
    rm->MyData = {"Me", 996, {}, 1, ""};
    rm->SetMyData = true;
    screen->ShowList();
    EXPECT_EQ(screen->myPlace, 5);
    ASSERT_GE(screen->rankSlotList.size(), 6u);
    UiRankingSlot* first = screen->rankSlotList[0];
    // The first place shows its medal in place of the number, while the fourth, checked below,
    // shows the number.
    EXPECT_FALSE(first->rankLabel->gameObject().activeSelf());
    EXPECT_TRUE(first->medals[0]->activeSelf());
    EXPECT_FALSE(first->medals[1]->activeSelf());
    UiRankingSlot* fourth = screen->rankSlotList[3];
    EXPECT_TRUE(fourth->rankLabel->gameObject().activeSelf());
    EXPECT_EQ(Text(fourth->rankLabel), "4");
    EXPECT_EQ(Text(screen->myRankSlot->rankLabel), "5");
    EXPECT_EQ(Text(screen->myRankSlot->scoreLabel), TableManager::Instance()->GetCaption("lobby_0008") + " 996");

    // Fewer rows later: the extra slots hide; no own document: the placeholder with "-".
    rm->rankingList.resize(2);
    // The nick is still in the second of the two rows left, so a place of 0 shows that without an
    // own document the list is not searched for one.
    rm->SetMyData = false;
    screen->ShowList();
    // Slots are kept and hidden when the list shrinks, so rankSlotList can be longer than
    // rankingList.
    EXPECT_FALSE(screen->rankSlotList[2]->gameObject().activeSelf());
    EXPECT_EQ(screen->myPlace, 0);
    EXPECT_EQ(Text(screen->myRankSlot->nameLabel), "No Data");
    EXPECT_EQ(Text(screen->myRankSlot->rankLabel), "-");
    // The dash is drawn by the rank label, so the label has to be switched on even though there is
    // no place.
    EXPECT_TRUE(screen->myRankSlot->rankLabel->gameObject().activeSelf());
}

// Needs no fixture because both functions are static and work without a screen. The pairs sit on
// the limits: 1 and 100 show as numbers, 0 and 101 do not.
TEST(RankingSlotTest, PlacesOutsideOneToAHundredShowADash) {
    for (auto [place, text] : std::vector<std::pair<int, std::string>>{{0, "-"}, {1, "1"}, {4, "4"}, {100, "100"}, {101, "-"}})
        EXPECT_EQ(UiRankingSlot::PlaceText(place), text) << place;
    // A number this far out still gives a usable sprite name.
    EXPECT_EQ(UiRankingSlot::IconSpriteName(12345), "Character1_A");
}
