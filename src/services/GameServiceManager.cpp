/*
 * Handles the player's sign-in and what depends on it: achievements, leaderboard scores and the
 * cloud save and load screens. Awake configures the online services and then starts them. Login
 * answers its caller through the service's reply or a timer, whichever comes first, and the cloud
 * calls use it to sign in before they open a screen. Hooks in progress() supply the high score and
 * the screens; those used here are tested first, so an unset one is skipped.
 */
#include "services/GameServiceManager.h"

#include "core/GameEventType.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/platform/UrlOpener.h"
#include "services/AnalyticsManager.h"
#include "services/GameLinks.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "tables/TableManager.h"

GameServiceManager::Progress& GameServiceManager::progress() {
    static Progress p;
    return p;
}

void GameServiceManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    OnlineServices::Configure(true, true);
    OnlineServices::Initialise();
}

bool GameServiceManager::IsLogin() {
    return OnlineServices::LocalUserAuthenticated() && !OnlineServices::LocalUserId().empty();
}

// The attempt number ties the reply and the timer to this call. Whichever comes first sets
// GetCallback, and the other then leaves the caller alone. After a newer Login the old number no
// longer matches, so a late reply cannot answer for the new attempt.
void GameServiceManager::Login(std::function<void(bool)> callback) {
    GetCallback = false;
    loginCallback = std::move(callback);
    const uint64_t attempt = ++attempt_;
    StartRoutine(LoginTimer(attempt));
    ComponentRef<GameServiceManager> self(this);
    OnlineServices::Authenticate([self, attempt](bool ok) {
        // A sign-in that succeeds after its caller gave up still signs the player in.
        if (ok) AnalyticsManager::CheckDependencies();
        GameServiceManager* me = self.get();
        if (!me || attempt != me->attempt_ || me->GetCallback) return;
        me->GetCallback = true;
        // Moved out before the call, so a callback that starts another Login does not overwrite
        // the function being run.
        if (auto cb = std::move(me->loginCallback)) cb(ok);
    });
}

Routine GameServiceManager::LoginTimer(uint64_t attempt) {
    co_await Seconds{kLoginWaitSeconds};
    if (attempt != attempt_ || GetCallback) co_return;
    GetCallback = true;
    LOG_INFO("game service: no sign-in answer within {} s", kLoginWaitSeconds);
    if (auto cb = std::move(loginCallback)) cb(false);
}

void GameServiceManager::LogOut() { OnlineServices::SignOut(); }

// The callback hears of success only; a missing sign-in or a failed report stays silent.
void GameServiceManager::UnlockAchievement(const std::string& id, std::function<void(bool)> submitted) {
    if (!IsLogin()) return;
    OnlineServices::ReportAchievementProgress(id, 100, [submitted = std::move(submitted)](bool ok) {
        if (ok && submitted) submitted(true);
    });
}

void GameServiceManager::UpdateLeaderBoardScore(int32_t score) {
    if (OnlineServices::holdWrites) return;  // a watched run: nobody's score on this device
    if (!IsLogin()) {
        Alert("warning_0002");
        return;
    }
    const int32_t best = progress().highScore ? progress().highScore() : 0;
    // An equal score still goes on: with a best of 500, 499 stops here and 500 is sent.
    if (score < best) return;
    RankingManager::Instance()->ReportScore(score);
    // The score counts once the server has re-simulated the run's replay.
    if (const std::string board = LeaderboardId(); !board.empty()) RankingManager::Instance()->SubmitRun(board, score);
}

// The first LEADERBOARD row wins. An empty result makes UpdateLeaderBoardScore skip SubmitRun,
// after ReportScore has already been called.
std::string GameServiceManager::LeaderboardId() {
    if (TableManager::Exists())
        if (const TableContext_Data* data = TableManager::Instance()->GetData())
            for (const Achievement_Node& row : data->achievement_list)
                if (row.ach_group == GroupType::LEADERBOARD) return row.android_code;
    return "";
}

void GameServiceManager::SaveCloud(std::function<void(bool)> fail) { OpenCloudSelection(true, std::move(fail)); }

void GameServiceManager::LoadCloud(std::function<void(bool)> fail) { OpenCloudSelection(false, std::move(fail)); }

void GameServiceManager::OpenCloudSelection(bool saving, std::function<void(bool)> fail) {
    // Copies the flag, since it may run from the sign-in reply after this function has returned.
    auto show = [saving] {
        const auto& screen = saving ? progress().showSaveUI : progress().showLoadUI;
        if (screen) screen();
    };
    if (IsLogin()) {
        show();
        return;
    }
    // Signing in first; the caller hears only of a failed sign-in.
    Login([fail = std::move(fail), show](bool ok) {
        if (ok) show();
        else if (fail) fail(false);
    });
}

std::string GameServiceManager::StoreLink() {
    return GameLinks::Get(GameLink::StoreScheme) + "details?id=" + kPackageId;
}

void GameServiceManager::GoStore() { UrlOpener::Open(StoreLink()); }

void GameServiceManager::Alert(const std::string& captionKey) {
    // Without a table manager the key itself is shown.
    const std::string text = TableManager::Exists() ? TableManager::Instance()->GetCaption(captionKey) : captionKey;
    KpUtil::SendGameEvent(GameEventType::ShowAlertMessage, nullptr, text);
}
