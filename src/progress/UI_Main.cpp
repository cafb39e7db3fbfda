/*
 * Drives the lobby: it binds the template's widgets, wires their clicks and redraws them from the
 * saved user data. BindTemplate has to fill the pointers before Awake attaches actions to them;
 * OnEnable then registers for game events and calls Refresh. Buttons mostly send a game event
 * instead of opening a screen themselves, and a SET_UI event leads back to Refresh, which can run
 * any number of times. The canClose flag is shared by the click handlers: it is false while the
 * reward chest opens, and their actions wait for it. Scrolling the boost strip is itself the
 * choice of a boost, written to the user data by OnCentered.
 */
#include "progress/UI_Main.h"

#include <algorithm>

#include "core/Culture.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITemplate.h"
#include "engine/ui/UITweener.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "progress/UI_Upgrade.h"
#include "progress/UiUpgradeSlot.h"
#include "services/ADManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
constexpr float kTallScreen = 1.9f;        // height over width above which the character moves up
constexpr float kTallCharacterLift = 80.0f;  // layout units
constexpr float kCharacterScale = 2.0f;
constexpr float k3vs4Shrink = 0.75f;  // the widgets' own 3:4 scale
// The three tables below and the MenuButton enum share one order. BindTemplate, Refresh and
// RefreshBadges index them with the same number, so a new button needs an entry at the same place
// in each.
constexpr const char* kMenuNames[] = {"Shop", "Upgrade", "Quest", "Attend", "Settings"};
constexpr const char* kMenuCaptions[] = {"lobby_0022", "lobby_0023", "lobby_0003", "lobby_0029", "lobby_0025"};
constexpr PrefabName kMenuScreens[] = {PrefabName::UI_Shop, PrefabName::UI_Upgrade, PrefabName::UI_Quest,
                                       PrefabName::UI_Attend, PrefabName::UI_Config};

void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }

// A badge only points at a screen that can be opened.
bool ScreenExists(PrefabName name) {
    const auto names = UITemplates::Names();
    return std::find(names.begin(), names.end(), std::string(PrefabNameToString(name))) != names.end();
}

void SetAlpha(UIWidget* w, float a) {
    if (w) w->color.a = a;
}

// Linear search by the row's idx, not by its place in the list. Gives null when the tables are not
// there or no row matches; the pointer goes into the table's own list and is valid only as long as
// that list is unchanged.
const Boost_Node* BoostRow(int idx) {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return nullptr;
    for (const Boost_Node& b : data->boost_list)
        if (b.idx == idx) return &b;
    return nullptr;
}
}  // namespace

void UI_Main::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    startButton = binder.Get<UIButton>("StartButton");
    startLabel = binder.Get<UILabel>("StartLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    highScoreTitle = binder.Get<UILabel>("HighScoreTitle");
    highScoreLabel = binder.Get<UILabel>("HighScoreLabel");
    totalTitle = binder.Get<UILabel>("TotalTitle");
    totalLabel = binder.Get<UILabel>("TotalLabel");
    coinsButton = binder.Get<UIButton>("CoinBar");
    leaderboardButton = binder.Get<UIButton>("RankButton");
    characterPicture = binder.Object("CharacterPicture");
    characterShadow = binder.OptionalObject("CharacterShadow");
    characterSprites = {binder.Get<UISprite>("CharacterPicture/Body"), binder.Get<UISprite>("CharacterPicture/Blink"),
                        binder.Get<UISprite>("CharacterPicture/Foot")};
    mCenter = binder.Get<UIScrollView>("ItemScroll");
    itemScrollObj = binder.Object("ItemScrollRoot");
    itemButtonObj = binder.Object("CurrentItemButton");
    currentItemSprite = binder.Get<UISprite>("CurrentItemButton/Icon");
    itemLeftButton = binder.Get<UIButton>("ItemLeft");
    itemRightButton = binder.Get<UIButton>("ItemRight");
    // The template numbers its slots from 1 and the arrays count from 0, so k = 0 binds
    // "ItemSlots/1". The same shift returns wherever a slot number is used as a boost index.
    for (int k = 0; k < kSlotCount; ++k) {
        const std::string slot = "ItemSlots/" + std::to_string(k + 1);
        itemSlotObj[k] = binder.Object(slot);
        itemSlotSprite[k] = binder.Get<UISprite>(slot + "/Icon");
        itemSlotCountLabel[k] = binder.Get<UILabel>(slot + "/Count");
        itemSelectSprite[k] = binder.Get<UISprite>(slot + "/Select");
    }
    // Each menu button's parts hang off one name: "Shop" gives "ShopButton", "ShopButton/Label"
    // and "ShopButton/Badge". The glow tween sits on the button object itself, not on a child.
    for (int i = 0; i < kMenuCount; ++i) {
        const std::string b = std::string(kMenuNames[i]) + "Button";
        menuButton[i] = binder.Get<UIButton>(b);
        mainBtnLabel[i] = binder.Get<UILabel>(b + "/Label");
        newBtnIcon[i] = binder.Object(b + "/Badge");
        BtnGlow[i] = binder.Get<TweenColor>(b);
    }
    questAnim = binder.Get<UIAnimation>("QuestButton");
    rewardBoxButton = binder.Get<UIButton>("RewardBox");
    rewardBoxAnim = binder.Get<UIAnimation>("RewardBox");
    // The order of the children is the order in which the box fills, as RefreshRewardBox lights
    // the icons from the front. A child without an animation is passed over and so counts as
    // missing in the check that follows.
    for (GameObject* slot : binder.Children("RewardBox/Slots"))
        if (auto* a = slot->GetComponent<UIAnimation>()) rewardCntIcon.push_back(a);
    if (rewardCntIcon.size() != kRewardBoxSize) binder.Error("the reward box needs 10 slot icons");
    rewardContentObject = binder.Object("RewardContent");
    chest = GachaReward::BindDisplay(binder, "RewardContent");
    rewardCloseButton = binder.Get<UIButton>("RewardContent/Dim");
    AuthRemoveBtnGo = binder.OptionalObject("AuthRemoveButton");
}

// The click sound comes before the lock check, so a tap during a chest opening is heard but does
// nothing. canClose is read at the moment of the tap, not when the button is wired.
void UI_Main::Menu(UIButton* button, std::function<void()> action) {
    OnClick(button, [this, action] {
        PlaySound("SFX_1");
        if (canClose) action();
    });
}

namespace {
// Whether a clip of the object's own animation sets its scale (over the 3:4 shrink).
bool ScaleIsAnimated(const GameObject& o) {
    using P = AnimationTrack::Property;
    // An empty track path means the clip moves the object itself; tracks aimed at its children do
    // not count. One scale track on either axis in any clip is enough.
    if (const auto* anim = o.GetComponent<UIAnimation>())
        for (const auto& [name, clip] : anim->clips)
            for (const AnimationTrack& t : clip.tracks)
                if (t.path.empty() && (t.property == P::Scale || t.property == P::ScaleX || t.property == P::ScaleY))
                    return true;
    return false;
}
}  // namespace

// 3:4 is 320 units shorter than 9:16: the widgets shrink, but at their full offsets the boost strip
// would sit on the character and the score lines. So the offsets shrink with them, and the character
// with its shadow shrinks about the screen's centre: the whole lobby is the 9:16 one at 0.75.
// Runs before the children wake, so the banner push starts from the shrunk offsets.
void UI_Main::FitTo3vs4() {
    // The offsets are multiplied in place: 100 becomes 75, and a second run would make it 56.25.
    // This must therefore run once per lobby, which is why it is called from Awake and not from
    // Refresh.
    std::vector<UIAnchor*> anchors;
    gameObject().GetComponentsInChildren<UIAnchor>(anchors, true);
    for (UIAnchor* a : anchors) {
        if (ScaleIsAnimated(a->gameObject())) continue;  // drawn at its clips' size, so at its full offset
        a->pixelOffset = a->pixelOffset * k3vs4Shrink;
        a->Apply();
    }
    for (GameObject* o : {characterPicture, characterShadow}) {
        if (!o) continue;
        // The position shrinks along with the size, so picture and shadow keep their distance to
        // each other in proportion.
        o->localPosition = o->localPosition * k3vs4Shrink;
        if (o == characterShadow) o->localScale = o->localScale * k3vs4Shrink;  // the picture's is set by Refresh
    }
}

void UI_Main::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    if (KpUtil::IsScreen3vs4()) FitTo3vs4();
    PlaySound("BGM_3");
    // The layout is taken as 720 wide: a height of 1560 gives about 2.17 and lifts the character
    // by 80, while 1280 gives about 1.78 and leaves it. The lift is added to the position, so it
    // too belongs in Awake, where it is applied once.
    if (KpUtil::GetScreenHeight() / 720.0f > kTallScreen && characterPicture)
        characterPicture->localPosition.y += kTallCharacterLift;
    // Wired without Menu because it has its own sound. The stage info is reset before the event
    // goes out, so whoever starts the run on that event finds it already reset.
    OnClick(startButton, [this] {
        PlaySound("SFX_27");
        if (!canClose) return;
        if (auto& camera = UIController::services().activeMovingCamera) camera(true);
        DataManager::GetData().commonInfo.InitStageInfo();
        Send(GameEventType::OnClickButton_GameStart);
    });
    Menu(menuButton[Settings], [] {
        DataManager::SetUserData();
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Config);
    });
    Menu(coinsButton, [] { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency); });
    // The new-character flag is cleared by the tap itself, whether or not anything is bought. The
    // badge goes out at the next RefreshBadges, which reads the flag.
    Menu(menuButton[Shop], [] {
        isNewCharater = false;
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Shop);
    });
    Menu(menuButton[Upgrade], [] { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Upgrade); });
    Menu(menuButton[Quest], [] { KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Quest, PrefabName::UI_Quest); });
    Menu(menuButton[Attend], [] { KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Attend, PrefabName::UI_Attend); });
    Menu(leaderboardButton, [] { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking); });
    // Not wired through Menu, since OnRewardBox plays the sound and checks the lock itself; Menu
    // would play the sound twice.
    OnClick(rewardBoxButton, [this] { OnRewardBox(); });
    // While the chest is still opening canClose is false, so a tap on the backdrop cannot hide it
    // before the reward is shown.
    OnClick(rewardCloseButton, [this] {
        if (canClose && rewardContentObject) rewardContentObject->SetActive(false);  // the reward has been seen
    });
    for (int k = 0; k < kSlotCount; ++k)
        if (GameObject* slot = itemSlotObj[k])
            if (auto* b = slot->GetComponent<UIButton>())
                Menu(b, [this, k] {
                    // The mark appears at the tap, ahead of the scroll. OnCentered later sets the
                    // marks of all the slots, which also clears the one left behind.
                    if (itemSelectSprite[k]) itemSelectSprite[k]->gameObject().SetActive(true);
                    CenterOnSlot(k + 1);
                });
    Menu(itemLeftButton, [this] { StepLeft(); });
    Menu(itemRightButton, [this] { StepRight(); });
    // The current-boost button and the scroll take each other's place: pressing the button hides
    // it and brings the scroll back. Refresh sets the same state, button off and scroll on.
    if (itemButtonObj)
        if (auto* b = itemButtonObj->GetComponent<UIButton>())
            Menu(b, [this] {
                itemButtonObj->SetActive(false);
                if (itemScrollObj) itemScrollObj->SetActive(true);
            });
}


// These two events can be handled without the lobby on screen: one writes the coin label, the
// other sets a static flag that the next RefreshBadges reads.
void UI_Main::RegisterHidden() {
    RegisterGameEvent(GameEventType::Update_Coin);
    RegisterGameEvent(GameEventType::Score_Character);
}

void UI_Main::OnEnable() {
    for (GameEventType t : {GameEventType::ChangeState, GameEventType::OnView_Main, GameEventType::SET_UI,
                            GameEventType::Purchased_Character, GameEventType::Update_Coin,
                            GameEventType::Score_Character})
        RegisterGameEvent(t);
    // A chest left open when the lobby was hidden is put away before the lobby shows again.
    if (rewardContentObject) rewardContentObject->SetActive(false);
    AutoOpenAttendance();
    CheckDayChange();
    // Comes after the two attendance steps, so the attendance badge reflects whatever they
    // changed.
    Refresh();
    ADManager::Instance()->ViewBanner();
}

void UI_Main::OnDisable() {
    GachaReward::Settle(chest);  // hidden mid-opening (the quit prompt): the lobby must not stay locked
    UnregisterGameEvent(nullptr);
    RegisterHidden();  // the balance and new characters are heard while hidden too
    // The handler holds a pointer to this lobby, so it is dropped while hidden. Refresh installs
    // it again, as it does so whenever none is set.
    if (mCenter) mCenter->onCenter = nullptr;
    if (ADManager::Exists()) ADManager::Instance()->CloseBanner();  // not during shutdown
}

void UI_Main::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>(); info && info->currentState == GameState::Ready)
                gameObject().SetActive(false);  // a run is starting
            break;
        // The event carries the balance to show, not the difference, so it goes to the label as it
        // is.
        case GameEventType::Update_Coin: SetCoin(ge.ReadInt()); break;
        case GameEventType::Purchased_Character:
        // Sets the flag alone; the shop badge lights up at the next Refresh.
        case GameEventType::Score_Character: isNewCharater = true; break;
        case GameEventType::OnView_Main:
            if (itemScrollObj) itemScrollObj->SetActive(true);
            break;
        case GameEventType::SET_UI: Refresh(); break;
        default: break;
    }
}

// Opens the attendance popup for a returning player: one who has played a run or whose attendance
// index has left 0. On a first start both are 0 and nothing opens. An unset playingCount service
// counts as no runs played.
void UI_Main::AutoOpenAttendance() {
    UserData& user = DataManager::GetData();
    const auto& played = UIController::services().playingCount;
    const bool veteran = (played && played() > 0) || user.attendInfo.currentAttendIndex != 0;
    if (!veteran || !user.attendInfo.IsCanAttend() || user.commonInfo.isViewAttend) return;
    // Until the attendance screen exists, its day is not used up by a popup no one can see.
    if (!ScreenExists(PrefabName::UI_Attend)) return;
    // Marked before the event is sent, so coming back to the lobby does not open the popup again
    // while the flag stands.
    user.commonInfo.isViewAttend = true;
    KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Attend, PrefabName::UI_Attend);
}

void UI_Main::CheckDayChange() {
    UserData& user = DataManager::GetData();
    user.attendInfo.CheckDayChange(user.commonInfo.isViewAttend, TimeUtils::LocalNow());
}

// Writes the label only; the stored balance in the user data is left alone, so callers pass the
// number to be shown.
void UI_Main::SetCoin(int coins) { KpUtil::SetText(coinLabel, Culture::FormatNumber(static_cast<int64_t>(coins))); }

void UI_Main::Refresh() {
    isInitStart = true;
    UserData& user = DataManager::GetData();
    const UserData::CommonInfo& info = user.commonInfo;
    if (AuthRemoveBtnGo) AuthRemoveBtnGo->SetActive(false);
    SetCaption(startLabel, "lobby_0001");
    SetCaption(highScoreTitle, "lobby_0015");
    SetCoin(info.coin);
    KpUtil::SetText(highScoreLabel, Culture::FormatNumber(static_cast<int64_t>(info.highScore)));
    KpUtil::SetText(totalLabel, Culture::FormatNumber(static_cast<int64_t>(info.totalScore)));
    const std::string total = Caption("lobby_0026");
    // Caption giving back the key itself is read as "no text for it", and the title is then left
    // empty instead of showing the raw key.
    KpUtil::SetText(totalTitle, total == "lobby_0026" ? std::string() : total);

    const Character_Node* character = TableManager::Instance()->GetCharacterList(user.characterInfo.currentCharacter);
    const CharacterSpriteName poses[] = {CharacterSpriteName::Idle_1, CharacterSpriteName::Idle_2,
                                         CharacterSpriteName::Foot_Idle};
    for (size_t i = 0; i < characterSprites.size(); ++i) KpUtil::ChangeSprite(characterSprites[i], character, poses[i]);
    // On a 3:4 screen this is 2 × 0.75 = 1.5. The scale is assigned, not multiplied, so repeated
    // refreshes do not shrink the picture further.
    const float scale = KpUtil::IsScreen3vs4() ? kCharacterScale * k3vs4Shrink : kCharacterScale;
    if (characterPicture) characterPicture->localScale = Vec3(scale, scale, 1.0f);

    for (GameObject* badge : newBtnIcon)
        if (badge) badge->SetActive(false);

    // An index below 1 means no boost is chosen; that, or an index with no table row, shows the
    // "boost_0000" icon.
    const Boost_Node* current = info.enableBoostItemIndex >= 1 ? BoostRow(info.enableBoostItemIndex) : nullptr;
    if (currentItemSprite) currentItemSprite->spriteName = current ? current->boost_resource : "boost_0000";

    const TableContext_Data* data = TableManager::Instance()->GetData();
    // Leaves out the two upgrade-only rows at the end: 7 rows give 5 slots. The size check matters
    // because the subtraction is unsigned, and 1 − 2 would wrap to a huge count.
    const size_t slotRows = data && data->boost_list.size() > 2 ? data->boost_list.size() - 2 : 0;
    for (size_t k = 0; k < slotRows && k < static_cast<size_t>(kSlotCount); ++k) {
        // Slots are filled by row position, while OnCentered takes the slot number as the item
        // index. The first five rows must therefore have idx 1 to 5 in that order, or the slot
        // shown and the boost chosen would differ.
        const Boost_Node& row = data->boost_list[k];
        const bool held = info.HasItem(row.idx);
        if (itemSlotSprite[k]) itemSlotSprite[k]->spriteName = held ? row.boost_resource : row.boost_resource + "_Grey";
        KpUtil::SetText(itemSlotCountLabel[k], held ? "x" + std::to_string(info.GetItemCount(row.idx)) : std::string());
    }
    if (itemButtonObj) itemButtonObj->SetActive(false);
    if (itemScrollObj) itemScrollObj->SetActive(true);

    const UserData::QuestProgressInfo* quest = nullptr;
    const auto& quests = user.questInfo.progressList;
    // The index is checked at both ends before use; a negative one or one past the list leaves no
    // quest, and the button plays its idle clip.
    if (user.questInfo.currentProgressIndex >= 0 && static_cast<size_t>(user.questInfo.currentProgressIndex) < quests.size())
        quest = &quests[static_cast<size_t>(user.questInfo.currentProgressIndex)];
    if (questAnim) questAnim->Play(quest && quest->IsCompleteQuest() ? "Quest_Complete" : "Quest_Idle");

    for (int i = 0; i < kMenuCount; ++i) SetCaption(mainBtnLabel[i], kMenuCaptions[i]);
    if (auto& camera = UIController::services().activeMovingCamera) camera(false);
    if (mCenter && !mCenter->onCenter) mCenter->onCenter = [this](GameObject* slot) { OnCentered(slot); };
    // Skipped once a slot is centred, so a refresh in the middle of a visit does not move the
    // player's scroll. The clamp turns 0 (none chosen) into slot 1 and an upgrade-only index such
    // as 7 into slot 5.
    if (mCenter && !mCenter->centeredObject()) {
        // The scroll opens on the chosen boost, or on the first slot.
        const int k = std::clamp(info.enableBoostItemIndex, 1, kSlotCount);
        if (itemSlotObj[k - 1]) mCenter->CenterOn(itemSlotObj[k - 1], true);
    }

    RefreshBadges();
    RefreshRewardBox();
}

bool UI_Main::UpgradeAffordable() const {
    // The bonus life is paid with an ad, so its coin cost does not light the badge; its ad does.
    for (BoostType type : {BoostType::JETPACK, BoostType::TROPHY, BoostType::WALLET, BoostType::MAGNET,
                           BoostType::TIMEUP, BoostType::FEVER})
        if (UiUpgradeSlot::CanUpgrade(type)) return true;
    // A ready ad counts for the bonus life only while there is a level left to gain. The ad chest
    // is asked separately and lights the badge whatever the levels are.
    const bool lifeBelowMax = DataManager::GetData().commonInfo.GetItemLevel(static_cast<int>(BoostType::BONUS_LIFE)) <
                              UiUpgradeSlot::ItemMaxLevel;
    return (lifeBelowMax && UiUpgradeSlot::IsAdUpgradeReady()) || UI_Upgrade::IsAdChestReady();
}

void UI_Main::RefreshBadges() {
    UserData& user = DataManager::GetData();
    const auto& quests = user.questInfo.progressList;
    const int qi = user.questInfo.currentProgressIndex;
    // Two conditions beyond a valid index: the current quest has reached its goal, and at least
    // one quest in the list is not yet marked completed. With the whole list completed the badge
    // stays dark.
    const bool questDone = qi >= 0 && static_cast<size_t>(qi) < quests.size() &&
                           quests[static_cast<size_t>(qi)].IsCompleteQuest() &&
                           !std::all_of(quests.begin(), quests.end(), [](const auto& q) { return q.isCompleted; });
    // Same order as kMenuNames: shop, upgrade, quest, attendance, settings.
    const bool wants[kMenuCount] = {isNewCharater, UpgradeAffordable(), questDone, user.attendInfo.IsCanAttend(),
                                    GameManager::BuildVersionCheck()};
    for (int i = 0; i < kMenuCount; ++i) {
        const bool on = wants[i] && ScreenExists(kMenuScreens[i]);
        if (newBtnIcon[i]) newBtnIcon[i]->SetActive(on);
        if (TweenColor* glow = BtnGlow[i]) {
            glow->SetEnabled(on);
            // Stopping the tween can leave the button tinted part way through its glow, so the
            // resting colour is put back by hand.
            if (!on) glow->SetValue(BtnIdle);
        }
    }
}

std::vector<std::string> UI_Main::ShownBadges() const {
    std::vector<std::string> out;
    // Read from the badge objects, not worked out again, so the report tells what the last
    // RefreshBadges left on show.
    for (int i = 0; i < kMenuCount; ++i)
        if (newBtnIcon[i] && newBtnIcon[i]->activeSelf()) out.emplace_back(kMenuNames[i]);
    return out;
}

void UI_Main::RefreshRewardBox() {
    // The stored count is clamped for drawing only. With 3, the first three icons are on, the
    // third plays the idle clip as the newest, and the box stays still; with 10, the box plays its
    // full clip instead.
    const int count = std::clamp(DataManager::GetData().commonInfo.ViewRewardCnt, 0, kRewardBoxSize);
    for (UIAnimation* icon : rewardCntIcon) {
        icon->gameObject().SetActive(false);
        icon->Play("add_slot_on");
    }
    for (int i = 0; i < count && static_cast<size_t>(i) < rewardCntIcon.size(); ++i)
        rewardCntIcon[static_cast<size_t>(i)]->gameObject().SetActive(true);
    if (!rewardBoxAnim) return;
    // Compared with the icons really bound, not with kRewardBoxSize, which keeps count − 1 inside
    // the list.
    if (count < static_cast<int>(rewardCntIcon.size())) {
        if (count > 0) rewardCntIcon[static_cast<size_t>(count - 1)]->Play("add_slot_on_idle");
        rewardBoxAnim->Play("add_reward_notmove_idle");
    } else {
        rewardBoxAnim->Play("add_reward_idle");
    }
}

// A tap on a box that is not yet full, say at 9, just plays the click and refreshes the lobby. A
// full one locks the lobby through canClose until the chest reports back.
void UI_Main::OnRewardBox() {
    PlaySound("SFX_1");
    if (!canClose) return;
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    if (info.ViewRewardCnt >= kRewardBoxSize) {
        PlaySound("SFX_3");
        canClose = false;
        // Emptied before the opening begins, so one filling pays for one chest, and the refresh
        // sent at the end of this method already draws the box empty.
        info.ViewRewardCnt = 0;
        ++rewardBoxOpened;
        if (rewardContentObject) rewardContentObject->SetActive(true);
        GachaReward::Open(chest, [this](const GachaReward::Drawn&) {
            // Unlocked before the refresh is sent, so whatever reacts to SET_UI finds the lobby
            // usable again.
            canClose = true;
            Send(GameEventType::SET_UI);
        });
    }
    Send(GameEventType::SET_UI);
}

int UI_Main::CenteredSlot() const {
    const GameObject* c = mCenter ? mCenter->centeredObject() : nullptr;
    for (int k = 0; k < kSlotCount; ++k)
        if (c && c == itemSlotObj[k]) return k + 1;
    return 0;
}

// Takes the slot number from 1 and ignores one out of range, so callers can pass a computed
// neighbour.
void UI_Main::CenterOnSlot(int k) {
    if (mCenter && k >= 1 && k <= kSlotCount && itemSlotObj[k - 1]) mCenter->CenterOn(itemSlotObj[k - 1]);
}

void UI_Main::OnCentered(GameObject* slot) {
    int k = 0;
    for (int i = 0; i < kSlotCount; ++i)
        if (itemSlotObj[i] == slot) k = i + 1;
    // An object that is not one of the slots changes neither the look nor the chosen boost.
    if (k == 0) return;
    // Sounds on a change of slot only. The buffer starts at 0, so the first centring of this lobby
    // sounds as well.
    if (k != itemIndexBuf) PlaySound("SFX_1");
    itemIndexBuf = k;
    for (int i = 0; i < kSlotCount; ++i) {
        const bool centred = i + 1 == k;
        if (itemSlotObj[i]) itemSlotObj[i]->localScale = centred ? Vec3::One() : Vec3(0.9f, 0.9f, 1.0f);
        SetAlpha(itemSlotSprite[i], centred ? 1.0f : 0.5f);
        SetAlpha(itemSlotCountLabel[i], centred ? 1.0f : 0.5f);
        if (itemSelectSprite[i]) itemSelectSprite[i]->gameObject().SetActive(centred);
    }
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    // Whatever rests in the middle is the choice for the next run: a held boost is enabled, and
    // stopping on one the player does not hold switches the boost off.
    if (info.HasItem(k)) {
        info.EnableItem(k);
        if (const Boost_Node* row = BoostRow(k); row && currentItemSprite) currentItemSprite->spriteName = row->boost_resource;
    } else {
        info.DisableItem();
    }
}

// From slot 3 it goes to 2; from 2 it goes to 1 and the left arrow is switched off, as nothing
// lies beyond. At slot 1, or with nothing centred (0), it does not move, though the right arrow is
// still enabled.
void UI_Main::StepLeft() {
    const int i = CenteredSlot();
    if (itemRightButton) itemRightButton->SetEnabled(true);
    if (i - 1 < 1) return;
    if (i == 2 && itemLeftButton) itemLeftButton->SetEnabled(false);
    CenterOnSlot(i - 1);
}

// The mirror of StepLeft: going from 4 to 5 switches the right arrow off, and 5 stays put. With
// nothing centred (0) it moves to slot 1.
void UI_Main::StepRight() {
    const int i = CenteredSlot();
    if (itemLeftButton) itemLeftButton->SetEnabled(true);
    if (i + 1 > kSlotCount) return;
    if (i + 1 == kSlotCount && itemRightButton) itemRightButton->SetEnabled(false);
    CenterOnSlot(i + 1);
}
