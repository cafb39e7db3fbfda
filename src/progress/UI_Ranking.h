#pragma once
// The world ranking: the top 100 with the first three on the podium, the player's own row and
// place, and the one-time sign-in bonus chest.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "progress/GachaReward.h"
#include "progress/UIMaster.h"
#include "services/RankingManager.h"

class UIGrid;
class UIScrollView;
class UISprite;

// One row of the list: place, medals, character icon, name and score.
class UiRankingSlot : public Component, public ITemplateBindable {
public:
    UILabel* rankLabel = nullptr;
    std::array<GameObject*, 3> medals{};
    UISprite* iconSprite = nullptr;
    UILabel* nameLabel = nullptr;
    UILabel* scoreLabel = nullptr;
    UIButton* watchButton = nullptr;  // shown on a top row whose verified run can be watched

    void BindTemplate(TemplateBinder& binder) override;
    void Fill(const RankingData& row, int place);
    // The own row while its new best waits for the server's verification: the claimed score, marked.
    void ShowPending(int64_t claimedScore);
    // "{atlas}_{image type}" of the character; "Character1_A" when the index names none.
    static std::string IconSpriteName(int characterIndex);
    // The place as shown: its number for 1 to 100, else "-".
    static std::string PlaceText(int place);
};

class UI_Ranking : public UIMaster {
public:
    static constexpr double cacheTime = 60.0;    // real seconds between two requests
    static constexpr double kWaitSeconds = 10.0; // real seconds the list waits for its answers
    static inline double lastCache = -10000.0;
    static inline int requests = 0;              // server requests made (the report and tests)
    // The rows whose verified run is asked for (one request each, when the list is fetched).
    static constexpr int kWatchableRows = 10;
    // Plays a fetched run (app/ sets it): empty when the playback began, else why it did not.
    static inline std::function<std::string(const VerifiedRun& run, const std::string& nick)> watchRun;

    bool readyTop100 = false;
    bool readyMy = false;
    int myPlace = 0;
    bool shown = false;  // the list of the last display is up

    std::array<UISprite*, 6> cats{};  // first, second, third place: two faces each
    GameObject* topThree = nullptr;
    GameObject* gridObject = nullptr;
    UIGrid* grid = nullptr;
    UIScrollView* scroll = nullptr;
    std::vector<UiRankingSlot*> rankSlotList;
    UiRankingSlot* myRankSlot = nullptr;
    GameObject* myRankRoot = nullptr;
    GachaReward::Display reward;
    GameObject* rewardContent = nullptr;
    UIButton* LoginButton = nullptr;
    UILabel* loginLabel = nullptr;
    GameObject* LoginReward = nullptr;
    GameObject* MainBg = nullptr;
    UIButton* closeButton = nullptr;
    UILabel* titleLabel = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnClickButton_LoginTry();
    // Plays the verified run of the list's row at `place` (1-based).
    void OnClickButton_Watch(int place);
    // The verified run a top row can show, once the server has answered for it.
    const VerifiedRun* WatchableRun(int place) const;
    // Fills the podium, the list and the own row from the manager's answers.
    void ShowList();
    static void ResetForTests() {
        lastCache = -10000.0;
        requests = 0;
    }
    // Forgets the rows' runs as a new list request does (tests).
    void ForgetRowRuns() { rowRuns_.clear(); }

private:
    Routine DisplayRoutine();
    // The own row as the manager knows it now: the document, a verified best newer than it, or a
    // best still being verified.
    void FillOwnRow(const RankingData& mine);
    bool ownRowPending_ = false;
    // The server's answer for each top row's player: the run when it is that row's score.
    struct RowRun {
        int32_t score = 0;
        bool answered = false;
        std::optional<VerifiedRun> run;
    };
    std::map<std::string, RowRun> rowRuns_;
    bool fetchFailureShown_ = false;
    void AskRowRuns();
    void ShowWatchButtons();
    UiRankingSlot* NewSlot(GameObject* parent);
    static constexpr float kViewHeight = 560.0f;  // the list's visible height
    float scrollStartY_ = 0.0f;
};
