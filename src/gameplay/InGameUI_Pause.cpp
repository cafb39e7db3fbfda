/*
 * Fills the pause screen from the saved data each time it is enabled, and turns its buttons into
 * audio changes or a resume event. SetUI writes captions and numbers, SetQuest chooses between the
 * current quest and the all-clear view, and RefreshSwitches draws the two audio icons. The audio
 * state is not kept here: it is read from AudioManager after each change. Going back only sends
 * InGame_Pause with false, the counterpart of the true sent by the HUD.
 */
#include "gameplay/InGameUI_Pause.h"

#include <algorithm>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "presentation/AudioManager.h"
#include "progress/DataManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
// Puts `value` wherever the caption says {0}.
std::string FormatCaption(std::string text, const std::string& value) {
    // The search goes on behind the inserted value, so a value that itself held {0} could not
    // cause an endless loop. "Jump {0} times" with "50" gives "Jump 50 times", and text without
    // {0} comes back unchanged.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}
}  // namespace

void InGameUI_Pause::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    headScoreLabel = binder.Get<UILabel>("HeadScoreLabel");
    headHighScoreLabel = binder.Get<UILabel>("HeadHighScoreLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    currentScoreLabel = binder.Get<UILabel>("CurrentScoreLabel");
    highScoreLabel = binder.Get<UILabel>("HighScoreLabel");
    questDescLabel = binder.Get<UILabel>("QuestDescLabel");
    questProgressLabel = binder.Get<UILabel>("QuestProgressLabel");
    questAllClearLabel = binder.Get<UILabel>("QuestAllClearLabel");
    questProgressbar = binder.Get<UIProgressBar>("QuestProgressbar");
    faceSprite = binder.Get<UISprite>("FaceSprite");
    footSprite = binder.Get<UISprite>("FootSprite");
    itemSprite = binder.Get<UISprite>("ItemSprite");
    // The switch icons are the sprites on the button objects themselves, so each name is bound
    // twice, as sprite and as button.
    bgmSprite = binder.Get<UISprite>("BgmButton");
    sfxSprite = binder.Get<UISprite>("SfxButton");
    rewardCoin = binder.Object("RewardCoin");
    rewardCharacter = binder.Object("RewardCharacter");
    rewardItem = binder.Object("RewardItem");
    questProgressingObj = binder.Object("QuestProgressing");
    questAllClearObj = binder.Object("QuestAllClear");
    // Bound as optional, so SetQuest has to check it for null before use.
    stageBgTexture = binder.Optional<UITexture>("StageBgTexture");
    bgmButton = binder.Get<UIButton>("BgmButton");
    sfxButton = binder.Get<UIButton>("SfxButton");
    backButton = binder.Get<UIButton>("BackButton");
}

void InGameUI_Pause::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(bgmButton, [this] { OnClickButton_BGM(); });
    OnClick(sfxButton, [this] { OnClickButton_SFX(); });
    OnClick(backButton, [this] { OnClickButton_Back(); });
}

void InGameUI_Pause::OnEnable() { SetUI(); }

// RefreshSwitches only reads the audio state, so the key's toggle has to come earlier in the frame
// to show at once.
void InGameUI_Pause::LateUpdate() {
    // The M key switches the music anywhere; the switch shown here follows it.
    if (Input::GetKeyDown(KeyCode::M)) RefreshSwitches();
}

void InGameUI_Pause::SetUI() {
    const UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    SetCaption(titleLabel, "lobby_0016");
    SetCaption(headScoreLabel, "lobby_0008");
    SetCaption(headHighScoreLabel, "lobby_0015");
    SetNumber(coinLabel, info.coin);
    SetNumber(currentScoreLabel, info.lastScore);
    SetNumber(highScoreLabel, info.highScore);
    SetQuest();
    RefreshSwitches();
}

// Exactly one of the two quest views is shown. The all-clear view also stands in when the index is
// outside the list or the quest has no table row, so the details below are filled only for a real
// quest.
void InGameUI_Pause::SetQuest() {
    const UserData::QuestInfo& quests = DataManager::GetData().questInfo;
    // An empty list counts as all clear, because all_of is true for no elements; that case logs no
    // warning.
    const bool allClear = std::all_of(quests.progressList.begin(), quests.progressList.end(),
                                      [](const UserData::QuestProgressInfo& q) { return q.isCompleted; });
    const int index = quests.currentProgressIndex;
    const bool inList = index >= 0 && index < static_cast<int>(quests.progressList.size());
    const UserData::QuestProgressInfo* current = inList ? &quests.progressList[index] : nullptr;
    const Quest_Node* row = current ? current->GetQuestTableData() : nullptr;
    if (!allClear && !row)
        LOG_WARN("pause: the current quest (position {}) has no quest row; shown as all clear", index);
    ShowObject(questAllClearObj, allClear || !row);
    ShowObject(questProgressingObj, !allClear && row);
    // Past this return `row` is set, and since it was reached through `current`, that pointer is
    // set as well.
    if (allClear || !row) {
        SetCaption(questAllClearLabel, "questname_0013");
        return;
    }

    const int goal = current->GetGoal();
    const bool complete = current->IsCompleteQuest();
    float bar = 0.0f;
    std::string progress;
    // A stage quest is either done or not, so it shows "0 / 1" or "1 / 1" whatever its goal; the
    // goal itself still goes into the description.
    if (row->quest_type == UserActionType::STAGE) {
        bar = complete ? 1.0f : 0.0f;
        progress = std::string(complete ? "1" : "0") + " / 1";
    } else {
        // The count is capped at the goal, so 70 of 50 shows "50 / 50" and a full bar, while 20 of
        // 50 gives 0.4. A goal of 0 or less shows a full bar and avoids a division by zero.
        const int c = std::min(current->GetCurrentCount(), goal);
        bar = goal > 0 ? static_cast<float>(c) / static_cast<float>(goal) : 1.0f;
        progress = Culture::FormatNumber(int64_t{c}) + " / " + Culture::FormatNumber(int64_t{goal});
    }
    if (questProgressbar) questProgressbar->SetValue(bar);
    KpUtil::SetText(questProgressLabel, progress);
    if (stageBgTexture) stageBgTexture->SetTexture(complete ? stageBgCompleted : stageBgProcessing);
    KpUtil::SetText(questDescLabel, FormatCaption(Caption(row->quest_caption), Culture::FormatNumber(int64_t{goal})));

    const TableManager* tables = TableManager::Instance();
    // All three reward objects are set every time, so the one from a previous quest is hidden when
    // the reward type changes.
    ShowObject(rewardCoin, row->reward_type == Quest_Node::RewardType::COIN);
    ShowObject(rewardCharacter, row->reward_type == Quest_Node::RewardType::CHARACTER);
    ShowObject(rewardItem, row->reward_type == Quest_Node::RewardType::ITEM);
    // reward_value is read according to the reward type: as a key for the character list here, and
    // as a boost's idx for an item.
    if (row->reward_type == Quest_Node::RewardType::CHARACTER) {
        const Character_Node* character = tables->GetCharacterList(row->reward_value);
        KpUtil::ChangeSprite(faceSprite, character, CharacterSpriteName::Idle_1);
        KpUtil::ChangeSprite(footSprite, character, CharacterSpriteName::Foot_Idle);
    } else if (row->reward_type == Quest_Node::RewardType::ITEM && itemSprite) {
        // The first boost with a matching idx supplies the icon; without a match the sprite keeps
        // its current name.
        const TableContext_Data* data = tables->GetData();
        if (data)
            for (const Boost_Node& boost : data->boost_list)
                if (boost.idx == row->reward_value) {
                    itemSprite->SetSpriteName(boost.boost_resource);
                    break;
                }
    }
}

void InGameUI_Pause::RefreshSwitches() {
    const AudioManager* audio = AudioManager::Instance();
    if (bgmSprite) bgmSprite->SetSpriteName(audio->IsPlayingBGM() ? "Icon_Bgm_On" : "Icon_Bgm_Off");
    if (sfxSprite) sfxSprite->SetSpriteName(audio->IsPlayingSFX() ? "Icon_Music_On" : "Icon_Music_Off");
}

// The click is requested before the toggle, so under the old setting. IsPlayingBGM without an
// argument reads the switch, with one it sets it.
void InGameUI_Pause::OnClickButton_BGM() {
    PlaySound("SFX_1");
    AudioManager* audio = AudioManager::Instance();
    audio->IsPlayingBGM(!audio->IsPlayingBGM());
    RefreshSwitches();
}

void InGameUI_Pause::OnClickButton_SFX() {
    PlaySound("SFX_1");
    AudioManager* audio = AudioManager::Instance();
    audio->IsPlayingSFX(!audio->IsPlayingSFX());
    RefreshSwitches();
}

// Does not hide the screen itself; that is left to whoever handles the event.
void InGameUI_Pause::OnClickButton_Back() {
    PlaySound("SFX_2");
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, false);
}
