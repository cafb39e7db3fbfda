// A purchase, an upgrade and a quest claim are each saved before the press returns: a process
// killed with SIGKILL right after one of them comes back with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "engine/platform/Paths.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "progress/Item_CharacterList.h"
#include "progress/MetaScreensFixture.h"
#include "progress/UI_Quest.h"
#include "progress/UI_Shop.h"
#include "progress/UI_Upgrade.h"
#include "progress/UiUpgradeSlot.h"

namespace {

// Each test sets up the record in memory, runs one screen action in a forked child, kills the
// child and checks the record that the parent then reads from the settings database. The child
// inherits the prepared record through the fork, so only what the action itself saved can appear
// in the result. The database connection must be closed before the fork and opened again
// separately on each side.
class MetaSaveCrashTest : public MetaScreensFixture {
protected:
    // Runs `action` in a child process, kills it the moment it reports done, and reads back
    // what the killed process left in storage.
    std::optional<UserData> StoredAfterKill(const std::function<void()>& action) {
        const std::string db = Paths::UserData("settings.db");
        PlayerPrefs::Close();  // no connection may cross the fork
        int fds[2];
        if (pipe(fds) != 0) return std::nullopt;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The exit codes 2 and 3 mark a failed open and a failed report; either one makes the
            // signal check in the parent fail.
            if (!PlayerPrefs::Open(db)) _exit(2);
            action();
            const char done = 1;
            if (write(fds[1], &done, 1) != 1) _exit(3);
            // Waiting here keeps the child from ending normally, so no exit handler or destructor
            // can save anything late.
            for (;;) pause();
        }
        // The parent must drop its own write end, or the read below would wait forever if the
        // child died without reporting.
        close(fds[1]);
        char done = 0;
        const bool reported = read(fds[0], &done, 1) == 1;
        ::kill(pid, SIGKILL);
        int status = 0;
        // Returns once the child is gone, so the database is reopened with no other process using
        // it.
        waitpid(pid, &status, 0);
        close(fds[0]);
        EXPECT_TRUE(reported) << "the child died before it finished";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        if (!PlayerPrefs::Open(db)) return std::nullopt;
        return UserData::FromJsonText(PlayerPrefs::GetString("UserData"));
    }
};

TEST_F(MetaSaveCrashTest, APurchaseSurvivesAKillRightAfterIt) {
    Data().commonInfo.coin = 600;
    // Character 3 costs 500 here: 600 coins become 100. Its card is centred before the press, and
    // the purchase also selects it.
    auto stored = StoredAfterKill([this] {
        auto* shop = Open<UI_Shop>(PrefabName::UI_Shop);
        for (Item_CharacterList* card : shop->cardLists[0])
            if (card->GetCharacterIndex() == 3) shop->lists[0]->CenterOn(&card->gameObject(), true);
        shop->submitButton->Click();
    });
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->characterInfo.HasCharacter(3));
    EXPECT_EQ(stored->characterInfo.currentCharacter, 3);
    EXPECT_EQ(stored->commonInfo.coin, 100);
}

TEST_F(MetaSaveCrashTest, AnUpgradeSurvivesAKillRightAfterIt) {
    // Exactly the price of the upgrade, so the stored balance must be 0.
    Data().commonInfo.coin = 120;
    auto stored = StoredAfterKill([this] {
        auto* screen = Open<UI_Upgrade>(PrefabName::UI_Upgrade);
        for (UiUpgradeSlot* slot : screen->ItemSlots)
            if (slot->slotBoostType == BoostType::JETPACK) slot->UpgradeButton->Click();
    });
    ASSERT_TRUE(stored);
    // The level of the JETPACK slot is stored under item 1 and rises from 1 to 2.
    EXPECT_EQ(stored->commonInfo.GetItemLevel(1), 2);
    EXPECT_EQ(stored->commonInfo.coin, 0);
}

TEST_F(MetaSaveCrashTest, AQuestClaimSurvivesAKillRightAfterIt) {
    Data().questInfo.CurrentQuest()->value1 = 2;
    auto stored = StoredAfterKill([this] {
        auto* screen = Open<UI_Quest>(PrefabName::UI_Quest);
        // The claim shows a reward window, and frames are stepped until it closes, so the child
        // reports done only after the whole claim.
        screen->okButton->Click();
        while (screen->rewardWindow->activeSelf()) StepFrames(1);
    });
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->questInfo.IsClearQuest("Q_PLAY"));
    EXPECT_EQ(stored->commonInfo.coin, 150);
    EXPECT_EQ(stored->questInfo.currentProgressIndex, 1);
}

}  // namespace
