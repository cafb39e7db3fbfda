/*
 * Builds the UI root, registers the template components and decides which screen is shown, driven
 * by bus events and the back key. ViewUI and CloseUI keep stackWindows, whose last entry is the
 * top screen, while GetObject builds each template on first need and keeps it in objectDict.
 * In-run objects, the title, the rate prompt and the start-up intro are switched directly with
 * Show and never enter the stack. LateUpdate then places the dim overlay and the toasts by depth.
 * The flags for intro, death scene and revive decide how the same event or key is treated.
 */
#include "progress/UIController.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "core/AssetBundleManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITemplate.h"
#include "presentation/AudioManager.h"
#include "presentation/ScreenFitting.h"
#include "services/BannerAdPush.h"
#include "progress/DataManager.h"
#include "progress/UI_ADWarning.h"
#include "progress/UI_AlertMessage.h"
#include "progress/UI_Attend.h"
#include "progress/UI_ChestOdds.h"
#include "progress/UI_Currency.h"
#include "progress/UI_CloudAlarm.h"
#include "progress/UI_Config.h"
#include "progress/UI_Credit.h"
#include "progress/UI_GameQuit.h"
#include "progress/UI_Intro.h"
#include "progress/UI_Main.h"
#include "progress/UI_Popup_AD.h"
#include "progress/UI_Popup_Info.h"
#include "progress/Item_CharacterList.h"
#include "progress/UI_Quest.h"
#include "progress/UI_RateAPP.h"
#include "progress/UI_Shop.h"
#include "progress/UI_Upgrade.h"
#include "progress/UiUpgradeSlot.h"
#include "progress/UI_Ranking.h"
#include "progress/UI_DeviceLink.h"
#include "progress/UI_SavedGames.h"
#include "progress/UI_Share.h"
#include "progress/UI_Title.h"
#include "tables/CaptionSetter.h"
#include "tables/TableManager.h"

namespace {
constexpr float kShadowAlpha = 0.6f;  // how dark the dim overlay makes what lies below

// For events that carry no data; the payload is null, so a handler must not expect one.
void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }
void PlaySound(const char* id) { KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string(id)); }

// Names whose template could not be built. The set is static and outlives a controller, which is
// why Awake clears it to give a new scene a fresh try.
std::set<PrefabName>& MissingTemplates() {
    static std::set<PrefabName> s;
    return s;
}
}  // namespace

// Hooks into the game, handed out by reference so that they can be replaced. The defaults let the
// UI run alone: login answers at once, no revive foothold means a fall ends the run, and a play
// count of 0 keeps the rate prompt away whenever its threshold is above 0. The initialisers go by
// position, so their order must match the fields of Services.
UIController::Services& UIController::services() {
    static Services s{
        [](std::function<void(bool)> answer) { answer(false); },  // no game service yet: not signed in
        [] { return std::optional<bool>(); },                       // no character yet: no revive foothold
        [] { return 0; },
        [] { return false; },
        [] {},
        [](bool) {},
    };
    return s;
}

// Creates the scene objects, hands them to the controller and wakes the root last. The order
// matters because Awake already uses several of these pointers, and ShowObject silently skips a
// null one.
UIController* UIController::BuildSceneRoot() {
    GameObject* root = GameObject::Create("UIRoot");
    root->SetActive(false);  // the controller wakes once its scene objects are in place
    root->AddComponent<UIEventSystem>();
    auto child = [root](const char* name) { return GameObject::Create(name, root); };
    GameObject* touch = child("TouchedPanel");
    GameObject* nextRound = child("InGameUI_NextRound");
    GameObject* main = child("InGameUI_Main");
    GameObject* combo = child("InGameUI_Combo");
    GameObject* tutorial = child("InGameUI_Tutorial");
    GameObject* pause = child("InGameUI_Pause");
    GameObject* deathScene = child("InGameUI_DeathScene");
    GameObject* viewAds = child("InGameUI_ViewAds");
    GameObject* base = child("UI_BaseParent");

    GameObject* shadow = child("Shadow");
    // The overlay has a panel of its own so that LateUpdate can move its depth between the
    // screens.
    shadow->AddComponent<UIPanel>();
    auto* dim = shadow->AddComponent<UISprite>();
    dim->atlasName = "Common";
    dim->spriteName = "black";
    dim->type = UISprite::Type::Sliced;
    dim->fallbackColor = Color::Black();
    dim->color.a = kShadowAlpha;
    auto* stretch = shadow->AddComponent<UIAnchor>();
    stretch->stretchWidth = stretch->stretchHeight = true;
    shadow->AddComponent<UICollider>();  // what lies below cannot be pressed through it

    auto* c = root->AddComponent<UIController>();
    c->touchedPanel = touch;
    c->InGameUI_NextRound = nextRound;
    c->InGameUI_Main = main;
    c->InGameUI_Combo = combo;
    c->InGameUI_Tutorial = tutorial;
    c->InGameUI_Pause = pause;
    c->InGameUI_DeathScene = deathScene;
    c->InGameUI_ViewAds = viewAds;
    c->UI_BaseParent = base;
    c->shadowObj = shadow;
    root->SetActive(true);
    return c;
}

// Ties the component names used in templates to their classes, then loads the template folder as
// the last step, when every name is registered.
void UIController::RegisterScreens() {
    CaptionSetter::UseLabelType<UILabel>();
    UITemplates::RegisterComponent("CaptionSetter", [](GameObject& o, const nlohmann::json& cfg,
                                                       std::vector<std::string>& errors) -> Component* {
        // Mistakes are added to the error list and the component is returned all the same. The
        // label check sees only what is on the object at this moment, so the label has to be added
        // before the CaptionSetter.
        auto* c = o.AddComponent<CaptionSetter>();
        if (cfg.contains("code") && cfg["code"].is_string()) c->code = cfg["code"].get<std::string>();
        else errors.push_back("CaptionSetter needs a \"code\"");
        if (!o.GetComponent<UILabel>()) errors.push_back("CaptionSetter sits on a label, and '" + o.name + "' has none");
        return c;
    });
    UITemplates::RegisterComponent("UI_Title", [](GameObject& o, const nlohmann::json& cfg,
                                                  std::vector<std::string>& errors) -> Component* {
        auto* t = o.AddComponent<UI_Title>();
        // Each key is paired with the field it fills. A missing key leaves the field's default,
        // and a value that is not a string is reported without stopping the other keys.
        for (auto [key, field] : {std::pair{"poLogo", &t->poLogo}, std::pair{"krLogo", &t->krLogo},
                                  std::pair{"engLogo", &t->engLogo}}) {
            if (!cfg.contains(key)) continue;
            if (cfg[key].is_string()) *field = cfg[key].get<std::string>();
            else errors.push_back(std::string("UI_Title: '") + key + "' must be a texture path");
        }
        return t;
    });
    UITemplates::RegisterComponent<UI_Intro>("UI_Intro");
    UITemplates::RegisterComponent<UI_Main>("UI_Main");
    UITemplates::RegisterComponent<UI_AlertMessage>("UI_AlertMessage");
    UITemplates::RegisterComponent<UI_Popup_Info>("UI_Popup_Info");
    UITemplates::RegisterComponent<UI_Popup_AD>("UI_Popup_AD");
    UITemplates::RegisterComponent<UI_ChestOdds>("UI_ChestOdds");
    UITemplates::RegisterComponent<UI_Attend>("UI_Attend");
    UITemplates::RegisterComponent<UI_Currency>("UI_Currency");
    UITemplates::RegisterComponent<UI_Ranking>("UI_Ranking");
    UITemplates::RegisterComponent<UiRankingSlot>("UiRankingSlot");
    UITemplates::RegisterComponent<UI_CloudAlarm>("UI_CloudAlarm");
    UITemplates::RegisterComponent<UI_SavedGames>("UI_SavedGames");
    UITemplates::RegisterComponent<UI_DeviceLink>("UI_DeviceLink");
    UITemplates::RegisterComponent<UI_GameQuit>("UI_GameQuit");
    UITemplates::RegisterComponent<UI_Config>("UI_Config");
    UITemplates::RegisterComponent<UI_Credit>("UI_Credit");
    UITemplates::RegisterComponent<UI_RateAPP>("UI_RateAPP");
    UITemplates::RegisterComponent<UI_Quest>("UI_Quest");
    UITemplates::RegisterComponent<UI_Upgrade>("UI_Upgrade");
    UITemplates::RegisterComponent<UI_Shop>("UI_Shop");
    UITemplates::RegisterComponent<Item_CharacterList>("Item_CharacterList");
    UITemplates::RegisterComponent<UiUpgradeSlot>("UiUpgradeSlot");
    UITemplates::RegisterComponent<UI_ADWarning>("UI_ADWarning");
    UITemplates::RegisterComponent<UI_Share>("UI_Share");
    UITemplates::RegisterComponent<BannerAdPush>("BannerAdPush");
    ScreenFitting::RegisterTemplateComponents();
    UITemplates::LoadFolder("templates");
}

// Resets the run state, subscribes to the bus and sets the first look of the scene: round display
// and toasts on, death scene, combo and dim overlay off.
void UIController::Awake() {
    currentState = GameState::Invalid;
    isCurrentDeathScene = false;
    MissingTemplates().clear();
    ShowObject(InGameUI_DeathScene, false);
    // A new case in HandleGameEvent needs its event in this list as well.
    for (GameEventType t :
         {GameEventType::ChangeState, GameEventType::View_UI, GameEventType::View_Popup_UI_Attend,
          GameEventType::View_Popup_UI_Quest, GameEventType::Close_UI, GameEventType::OnClickButton_GameStart,
          GameEventType::Dead_Character, GameEventType::DeathScene_Start, GameEventType::DeathScene_End,
          GameEventType::InGame_Pause, GameEventType::InGame_Currency, GameEventType::Complete_Tutorial,
          GameEventType::Choose_Revive, GameEventType::GameOver_MainAnimation_Start, GameEventType::UI_Hide,
          GameEventType::UI_View_Complete, GameEventType::Fever_Start, GameEventType::Fever_End})
        RegisterGameEvent(t);
    ShowObject(InGameUI_NextRound, true);
    SetBlur(false);
    Show(PrefabName::UI_AlertMessage, true);
    ShowObject(InGameUI_Combo, false);
    // Number of games played from which OnChangeState may put the rate prompt before the death
    // scene.
    apprateUI_ViewCount = TableManager::Instance()->GetConstraint(TableConstants::rate_app_count);
}

void UIController::Start() { StartRoutine(StartUp()); }

void UIController::OnDestroy() { UnregisterGameEvent(nullptr); }

// Start-up as a coroutine: title, sign-in, then the intro or the lobby, and finally at most one
// notice about the stored progress.
Routine UIController::StartUp() {
    ShowObject(touchedPanel, false);
    Show(PrefabName::UI_Title, true);
    loginAnswered_ = false;
    const double requested = Time::realtimeSinceStartup();
    // The sign-in may answer after this controller is gone. The token is checked first, so `this`
    // is touched only while the controller lives. The answer's value is ignored: a failed sign-in
    // lets the game go on just as a successful one does.
    std::weak_ptr<const bool> alive = AliveToken();
    services().login([this, alive](bool) {
        if (!alive.expired()) loginAnswered_ = true;
    });
    co_await NextFrame{};  // the title is drawn first; the lobby's music decodes while it shows
    if (AudioManager::Exists()) AudioManager::Instance()->Prepare("BGM_1");
    // Both conditions must hold: a quick answer still leaves the title up for kTitleSeconds, and a
    // slow one keeps it up longer. The login hook therefore has to answer, with true or false, for
    // start-up to continue.
    co_await Until{[this, requested] {
        return loginAnswered_ && Time::realtimeSinceStartup() - requested > kTitleSeconds;
    }};
    Show(PrefabName::UI_Title, false);
    PlaySound("BGM_1");
    if (DataManager::GetData().commonInfo.isViewIntro) {
        // The intro is shown without entering the stack, and isIntroEnd stays false.
        // CloseUI(UI_Intro) later sets the flag and opens the lobby.
        Show(PrefabName::UI_Intro, true);
    } else {
        ViewUI(PrefabName::UI_Main);
        isIntroEnd = true;
    }
    co_await NextFrame{};
    Send(GameEventType::OnView_Main);
    // Said once, where the player looks first.
    std::string_view notice;
    if (PlayerPrefs::IsReadOnly()) notice = kReadOnlyCaption;
    // The recovery is recognised by the name its damaged store was kept under, so the same one is
    // not told twice. LastRecovery can be dereferenced because ProgressRecovered has a value only
    // after a store was replaced. This notice takes precedence over the read-only one.
    if (auto recovered = DataManager::ProgressRecovered(); recovered && recoveryTold_ != PlayerPrefs::LastRecovery()->keptAs) {
        recoveryTold_ = PlayerPrefs::LastRecovery()->keptAs;
        notice = *recovered ? kRecoveredCaption : kNotRecoveredCaption;
    }
    if (!notice.empty())
        KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, TableManager::Instance()->GetCaption(std::string(notice)));
}

void UIController::Update() {
    // Escape goes first, so P in the same frame is ignored. P does nothing during the intro, while
    // the tutorial is due or while a revive offer waits for its answer.
    if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
    else if (Input::GetKeyDown(KeyCode::P) && isIntroEnd && !TutorialDue() && !waitChooseRevive) TogglePause();
}

// Highest depth among the shown screens, child panels included; a screen without any panel counts
// with its enum number. Toasts and `except` are left out, so a screen can be placed above the
// others without measuring itself. INT_MIN when nothing else is shown; the callers add 1 and take
// the maximum with the screen's own number, so that value never reaches a panel.
int UIController::TopShownDepth(PrefabName except) const {
    int top = INT_MIN;
    for (const auto& [name, obj] : objectDict) {
        if (name == except || name == PrefabName::UI_AlertMessage || !obj->activeInHierarchy()) continue;
        std::vector<UIPanel*> panels;
        obj->GetComponentsInChildren<UIPanel>(panels);
        if (panels.empty()) top = std::max(top, static_cast<int>(name));
        for (const UIPanel* p : panels) top = std::max(top, p->depth);
    }
    return top;
}

void UIController::LateUpdate() {
    // Toasts are read over whatever is shown, the quest and attendance popups included.
    if (auto it = objectDict.find(PrefabName::UI_AlertMessage); it != objectDict.end())
        if (auto* p = it->second->GetComponent<UIPanel>())
            p->depth = std::max(static_cast<int>(PrefabName::UI_AlertMessage), TopShownDepth(PrefabName::UI_AlertMessage) + 1);
    // The dim overlay sits just below the top-most screen shown, whatever that is.
    if (!shadowObj || !shadowObj->activeSelf()) return;
    // Here only the panel on the screen's root object counts, unlike in TopShownDepth. With the
    // lobby at 100 and the quests at 200 the overlay gets 199: it covers the lobby and leaves the
    // quests clear. With no screen shown it falls back to 0.
    int top = INT_MIN;
    for (const auto& [name, obj] : objectDict) {
        if (name == PrefabName::UI_AlertMessage || !obj->activeInHierarchy()) continue;
        const auto* p = obj->GetComponent<UIPanel>();
        top = std::max(top, p ? p->depth : static_cast<int>(name));
    }
    if (auto* p = shadowObj->GetComponent<UIPanel>()) p->depth = top == INT_MIN ? 0 : top - 1;
}

// In-run templates hang under scene objects of their own, and Show switches that parent rather
// than the instance. Null for any other name.
GameObject* UIController::ParentField(PrefabName name) const {
    switch (name) {
        case PrefabName::InGameUI_NextRound: return InGameUI_NextRound;
        case PrefabName::InGameUI_Main: return InGameUI_Main;
        case PrefabName::InGameUI_DeathScene: return InGameUI_DeathScene;
        case PrefabName::InGameUI_Pause: return InGameUI_Pause;
        case PrefabName::InGameUI_Tutorial: return InGameUI_Tutorial;
        case PrefabName::InGameUI_ViewAds: return InGameUI_ViewAds;
        default: return nullptr;
    }
}

// Returns the instance of a template, building it on first use, and puts it back to the origin on
// every call, even one that only looks it up. Null when the name has no parent, no recipe, or
// failed to build before. Building can enable the screen at once and so raise events that come
// back into this controller; ViewUI allows for that.
GameObject* UIController::GetObject(PrefabName name) {
    if (auto it = objectDict.find(name); it != objectDict.end()) {
        it->second->localPosition = {};
        return it->second;
    }
    // Numbers below 100 belong to the run and need a parent from ParentField, so Item_Character
    // (0), for example, gives null here. All others share UI_BaseParent.
    GameObject* parent = static_cast<int>(name) < 100 ? ParentField(name) : UI_BaseParent;
    if (!parent || MissingTemplates().count(name)) return nullptr;
    const std::string member(PrefabNameToString(name));
    const auto* recipe = AssetBundleManager::Instance()->Load_Prefab(member);
    GameObject* instance = recipe ? (*recipe)(parent) : nullptr;
    if (!instance) {
        MissingTemplates().insert(name);  // logged once by the loader; no retry every frame
        return nullptr;
    }
    objectDict[name] = instance;
    instance->localPosition = {};
    return instance;
}

void UIController::ShowObject(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Shows or hides a template without touching the stack or the dim overlay. Hiding never builds
// anything.
void UIController::Show(PrefabName name, bool on) {
    if (static_cast<int>(name) < 100) {
        // Built before its parent is switched on, so the parent appears with its content. With
        // `on` false an unbuilt template stays unbuilt and only the parent is switched.
        if (on) GetObject(name);
        ShowObject(ParentField(name), on);
        return;
    }
    if (!on) {
        if (auto it = objectDict.find(name); it != objectDict.end()) it->second->SetActive(false);
        return;
    }
    if (GameObject* o = GetObject(name)) o->SetActive(true);
}

void UIController::SetBlur(bool on) {
    // The components in `blurs` are switched off for either value of `on`; the dim overlay alone
    // follows it. Entries whose component is gone are skipped.
    for (auto& blur : blurs)
        if (Component* b = blur.get()) b->SetEnabled(false);
    ShowObject(shadowObj, on);
}

bool UIController::blurOn() const { return shadowObj && shadowObj->activeSelf(); }

// Opens a screen on top of the stack. A popup leaves the screen below visible; any other screen
// hides the one directly under it. Names that are not screens are ignored, and during the death
// scene the currency and results screens swap places without the general path.
void UIController::ViewUI(PrefabName name) {
    if (!IsScreenName(name)) return;
    if (isCurrentDeathScene) {
        if (name == PrefabName::UI_Currency) {
            Show(PrefabName::UI_Currency, true);
            Show(PrefabName::UI_GameOver, false);
            return;
        }
        if (name == PrefabName::UI_GameOver) {
            // The stack is rewritten rather than extended: however often the player goes to the
            // currency screen and back, closing the results still leads to the lobby beneath them.
            stackWindows = {PrefabName::UI_Main, PrefabName::UI_GameOver};
            Show(PrefabName::UI_Currency, false);
            Show(PrefabName::UI_GameOver, true);
            return;
        }
    }
    // On the stack before it is built: a screen built on its first showing is enabled at once,
    // and what it opens then (the lobby its day's attendance) belongs above it.
    stackWindows.push_back(name);
    // The position is remembered because building may push more screens. If the lobby lands at 0
    // and opens the attendance while being built, the attendance sits at 1.
    const size_t at = stackWindows.size() - 1;
    // A screen without a template cannot be shown; opening it must not hide the one below.
    if (!GetObject(name)) {
        // Removes exactly this entry, not simply the last one, since others may have been pushed
        // above it.
        stackWindows.erase(stackWindows.begin() + static_cast<std::ptrdiff_t>(at));
        LOG_WARN("screen '{}' could not be built; not opened", PrefabNameToString(name));
        return;
    }
    if (stackWindows.size() - 1 > at) return;  // opened over it while it was built; that one is shown
    // The depth is worked out anew at each opening. With the quests at 200 the ad notice (118)
    // gets max(118, 201) = 201; when nothing shown is deeper than 100 it keeps 118.
    if (IsOverlayPopup(name)) {
        // A popup opened over a popup of a higher number (the ad notice over the quests or the
        // attendance) would be drawn, and pressed, under it.
        if (auto* p = GetObject(name)->GetComponent<UIPanel>())
            p->depth = std::max(static_cast<int>(name), TopShownDepth(name) + 1);
        Show(name, true);
        SetBlur(true);
        return;
    }
    // The bottom screen has nothing to dim below it.
    if (stackWindows.size() == 1) {
        SetBlur(false);
        Show(name, true);
        return;
    }
    SetBlur(true);
    // Hide first, then show: if the same screen was pushed twice in a row, both calls reach one
    // object and it must end up visible.
    Show(stackWindows[stackWindows.size() - 2], false);
    Show(stackWindows.back(), true);
}

// Screens with their own way of closing are handled first and return early, without the closing
// SET_UI event. Whatever remains is a generic close, which acts only in the Init state.
void UIController::CloseUI(PrefabName name) {
    if (!IsScreenName(name)) return;
    if (name == PrefabName::UI_Currency && isCurrentDeathScene) {
        // Goes back to the results through ViewUI, whose death-scene branch hides the currency
        // screen and resets the stack.
        ViewUI(PrefabName::UI_GameOver);
        return;
    }
    if (name == PrefabName::UI_RateAPP) {
        // The prompt was put before the death scene by OnChangeState and is not on the stack, so
        // closing it only has to let the delayed scene follow.
        SetBlur(false);
        Show(PrefabName::UI_RateAPP, false);
        Show(PrefabName::InGameUI_DeathScene, true);
        return;
    }
    if (name == PrefabName::UI_Intro) {
        Show(PrefabName::UI_Intro, false);
        if (!isIntroEnd) {  // the end of start-up: on to the lobby
            isIntroEnd = true;
            ViewUI(PrefabName::UI_Main);
            return;
        }
        // Opened later from the lobby: take it off the stack instead of pushing the lobby again.
        if (!stackWindows.empty() && stackWindows.back() == PrefabName::UI_Intro) {
            stackWindows.pop_back();
            if (!stackWindows.empty()) Show(stackWindows.back(), true);
            if (stackWindows.size() <= 1) SetBlur(false);
        }
        return;
    }
    if (name == PrefabName::UI_Share) {  // over the results or the settings, whatever the run state
        Show(name, false);
        // Searches from the top, so the uppermost entry goes if there are several. A reverse
        // iterator's base() points one element further on, hence the next() to erase the very
        // entry that was found.
        if (auto it = std::find(stackWindows.rbegin(), stackWindows.rend(), name); it != stackWindows.rend())
            stackWindows.erase(std::next(it).base());
        // Opened over the results, the stack still holds lobby and results afterwards, so the dim
        // overlay stays.
        if (stackWindows.size() <= 1) SetBlur(false);
        return;
    }
    if (name == PrefabName::UI_ADWarning) {
        Show(PrefabName::UI_ADWarning, false);
        // Takes off the top entry without looking at its name, so the notice has to be the top
        // screen when it is closed.
        if (!stackWindows.empty()) stackWindows.pop_back();
        // A popup the notice was opened from (the quests, the attendance) keeps its dim overlay,
        // which also keeps the lobby below it from taking presses.
        SetBlur(!stackWindows.empty() && IsOverlayPopup(stackWindows.back()));
        return;
    }
    // A generic close always closes the top screen, whatever name it carries.
    if (currentState == GameState::Init && !stackWindows.empty()) {
        // A single entry is the bottom screen, which is never popped here.
        if (stackWindows.size() < 2) {
            // If the quit screen cannot be built the stack and the display stay as they are, so
            // the player is not left without a screen.
            if (GetObject(PrefabName::UI_GameQuit)) {  // closing the lobby asks whether to quit
                SetBlur(true);
                stackWindows.push_back(PrefabName::UI_GameQuit);
                Show(stackWindows[stackWindows.size() - 2], false);
                Show(PrefabName::UI_GameQuit, true);
            }
        } else {
            // With {UI_Main, UI_Shop} the shop is hidden and popped, the lobby shown again and the
            // overlay removed. At least two entries are certain here, so back() is still valid
            // after the pop.
            Show(stackWindows.back(), false);
            stackWindows.pop_back();
            Show(stackWindows.back(), true);
            if (stackWindows.size() == 1) SetBlur(false);
        }
    }
    // Sent after every generic close, including one that changed nothing because the state was not
    // Init or the stack was empty.
    Send(GameEventType::SET_UI);
}

bool UIController::TutorialDue() const { return DataManager::GetData().commonInfo.isTutorial; }

// The order of the checks sets the priority: running intro, share sheet, menus, tutorial, revive
// offer, and pausing the run last. The first that applies uses up the key press.
void UIController::OnBackKey() {
    if (!isIntroEnd) {
        Send(GameEventType::Intro_Escape);
        return;
    }
    // Comes before the state check because the share sheet can be closed in any run state, while a
    // generic close works only in Init.
    if (!stackWindows.empty() && stackWindows.back() == PrefabName::UI_Share) {
        CloseUI(PrefabName::UI_Share);
        return;
    }
    if (currentState == GameState::Init) {
        // The key is swallowed while the results are still animating. The hook itself may be
        // empty, so it is tested before the call.
        if (services().resultAnimationPlaying && services().resultAnimationPlaying()) return;
        if (!stackWindows.empty()) CloseUI(stackWindows.back());
        return;
    }
    // The back key cannot pause a run while the tutorial is still due.
    if (TutorialDue()) return;
    if (waitChooseRevive) {
        // Going back counts as declining the offer; HandleGameEvent then asks for the game over.
        KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, false);
        return;
    }
    TogglePause();
}

// Only sends the request; the InGame_Pause handler changes the screens and the time scale. A
// running clock (scale not 0) asks for a pause, a stopped one for resuming. Outside the two InPlay
// states nothing happens.
void UIController::TogglePause() {
    if (currentState == GameState::InPlay_Idle || currentState == GameState::InPlay_Jumping)
        KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, Time::timeScale() != 0.0f);
}

void UIController::SetTimeScaleFor(bool paused) { Time::setTimeScale(paused ? 0.0f : 1.0f); }

// Follows the run's state changes. currentState is stored first because CloseUI and the key
// handling depend on it.
void UIController::OnChangeState(const GameStateInfo& info) {
    currentState = info.currentState;
    switch (info.currentState) {
        case GameState::Init:
            // After a finished run only the music changes here, as the results are opened by
            // DeathScene_Start. Before the end of the intro nothing is done, because StartUp or
            // the closing intro opens the lobby itself.
            if (isGameOver) {
                PlaySound("BGM_3");
            } else if (isIntroEnd) {
                PlaySound("BGM_1");
                ViewUI(PrefabName::UI_Main);
            }
            break;
        case GameState::GameOver: {
            // Gives the next run its revives back: isRetryGame false allows one offer again,
            // isReviveItem false lets the boost's free revives count again.
            isRetryGame = false;
            isGameOver = true;
            isReviveItem = false;
            ShowObject(touchedPanel, false);
            Show(PrefabName::InGameUI_Main, false);
            // A first run can end halfway through the tutorial; its hint must not stay on the scene
            // behind the results and the lobby. The next run shows it again from step 1.
            Show(PrefabName::InGameUI_Tutorial, false);
            // With a threshold of 10, a play count of 9 goes straight to the death scene and 10
            // may show the prompt. The cheap checks come first, so the prompt is built only when
            // it is really due.
            const int played = services().playingCount ? services().playingCount() : 0;
            // Without a rate prompt to show, the run ends as any other rather than on an empty screen.
            if (played < apprateUI_ViewCount || UI_RateAPP::Answered() || !GetObject(PrefabName::UI_RateAPP)) {
                Show(PrefabName::InGameUI_DeathScene, true);
            } else {
                SetBlur(true);
                Show(PrefabName::UI_RateAPP, true);
            }
            break;
        }
        case GameState::Ready:
            SetBlur(false);
            ShowObject(touchedPanel, true);
            Show(PrefabName::InGameUI_Main, true);
            break;
        default: break;
    }
    // The first move from Ready into play starts the tutorial if it is still due. The touch panel
    // stays off until Complete_Tutorial, or a resume from pause, turns it on again.
    if (info.beforeState == GameState::Ready && info.currentState == GameState::InPlay_Idle && TutorialDue()) {
        ShowObject(touchedPanel, false);
        Show(PrefabName::InGameUI_Tutorial, true);
    }
}

// Decides what follows a fall into the dead zone; other deaths are ignored. The possible outcomes,
// in order: no normal foothold to revive on ends the run, a free revive from the boost is used,
// the one offer of the run is shown, or the run ends. isReviveItem true means that free revives no
// longer come into question.
void UIController::OnDeadCharacter(DeadType type) {
    if (type != DeadType::DeadZone) return;
    const std::optional<bool> plain =
        services().reviveFootholdIsNormal ? services().reviveFootholdIsNormal() : std::nullopt;
    // An empty hook, no answer and a foothold that is not normal all end the run.
    if (!plain || !*plain) {
        Send(GameEventType::Request_GameOver);
        Send(GameEventType::Fever_End);
        return;
    }
    const UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    const bool bonusLife = info.usedBoostItemIndex == 2;
    // Without free revives to give (no boost, a table value of 0, or all used) the run goes on to
    // the offer rather than ending in neither a revive nor a game over.
    const int freeRevives = bonusLife ? TableManager::Instance()->GetItemUpgradeValue(2, info.GetItemLevel(2)) : 0;
    if (!bonusLife || freeRevives <= 0) isReviveItem = true;
    if (!isReviveItem && ReviveCnt >= freeRevives) {
        // Free revives carried over from an earlier run are used up as well.
        isReviveItem = true;
        ReviveCnt = 0;
    }
    if (!isReviveItem) {
        // With 2 free revives the first fall raises the count to 1 and the second to 2, which sets
        // isReviveItem and returns the count to 0. The third fall then reaches the offer.
        if (ReviveCnt < freeRevives) {
            ++ReviveCnt;
            Send(GameEventType::Resurrection_Character);
            Send(GameEventType::Fever_End);
            if (ReviveCnt == freeRevives) {
                isReviveItem = true;
                ReviveCnt = 0;
            }
        }
        return;
    }
    // isRetryGame is set once an offer has been accepted, so a second one is not made in the same
    // run. While waitChooseRevive is set, P is blocked and the back key declines.
    if (!isRetryGame) {
        Send(GameEventType::Fever_End);
        waitChooseRevive = true;
        Show(PrefabName::InGameUI_Main, false);
        Show(PrefabName::InGameUI_ViewAds, true);
        return;
    }
    Send(GameEventType::Request_GameOver);
    Send(GameEventType::Fever_End);
}

// Turns each bus event into the matching screen change. The payload must have the type read in its
// case, for instance a PrefabName for View_UI and a bool for InGame_Pause.
void UIController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) OnChangeState(*info);
            break;
        case GameEventType::View_UI: ViewUI(ge.ReadEnum<PrefabName>()); break;
        case GameEventType::View_Popup_UI_Attend: ViewUI(PrefabName::UI_Attend); break;
        case GameEventType::View_Popup_UI_Quest: ViewUI(PrefabName::UI_Quest); break;
        case GameEventType::Close_UI: CloseUI(ge.ReadEnum<PrefabName>()); break;
        case GameEventType::OnClickButton_GameStart:
            // A run starts with an empty stack, so nothing from the menus is left to return to.
            stackWindows.clear();
            Send(GameEventType::Fever_End);
            PlaySound("BGM_1");
            break;
        case GameEventType::Dead_Character: OnDeadCharacter(ge.ReadEnum<DeadType>()); break;
        case GameEventType::DeathScene_Start:
            // Must be set before the ViewUI call, whose death-scene branch puts the results over
            // the lobby only while this flag is true.
            isCurrentDeathScene = true;
            if (services().resultFirstOpen) services().resultFirstOpen();
            ViewUI(PrefabName::UI_GameOver);
            break;
        case GameEventType::DeathScene_End:
            isCurrentDeathScene = false;
            Show(PrefabName::InGameUI_DeathScene, false);
            break;
        case GameEventType::InGame_Pause: {
            // True pauses, false resumes. Play display and touch input are on exactly when the
            // pause screen and the dim overlay are off, and the tutorial hint returns only if it
            // is still due.
            const bool p = ge.ReadBool();
            SetBlur(p);
            Show(PrefabName::InGameUI_Main, !p);
            Show(PrefabName::InGameUI_Pause, p);
            Show(PrefabName::InGameUI_Tutorial, !p && TutorialDue());
            ShowObject(touchedPanel, !p);
            SetTimeScaleFor(p);
            break;
        }
        case GameEventType::InGame_Currency: {
            // Works like the pause, with the currency screen in its place. That screen is switched
            // directly, so it leaves no entry on the stack.
            const bool p = ge.ReadBool();
            SetBlur(p);
            Show(PrefabName::InGameUI_Main, !p);
            Show(PrefabName::UI_Currency, p);
            ShowObject(touchedPanel, !p);
            SetTimeScaleFor(p);
            break;
        }
        case GameEventType::Complete_Tutorial:
            ShowObject(touchedPanel, true);
            Show(PrefabName::InGameUI_Tutorial, false);
            break;
        case GameEventType::Choose_Revive: {
            const bool chosen = ge.ReadBool();
            // Cleared before anything is sent, so the back key no longer counts as an answer to
            // this offer.
            waitChooseRevive = false;
            Show(PrefabName::InGameUI_ViewAds, false);
            Send(GameEventType::Fever_End);
            if (!chosen) {
                Send(GameEventType::Request_GameOver);
            } else {
                Show(PrefabName::InGameUI_Main, true);
                // Marks the run's one offer as used; the next fall with no free revive left ends
                // the run.
                isRetryGame = true;
                Send(GameEventType::Resurrection_Character);
            }
            break;
        }
        case GameEventType::GameOver_MainAnimation_Start: SetBlur(true); break;
        case GameEventType::UI_Hide:
            if (ge.ReadEnum<PrefabName>() == PrefabName::InGameUI_ViewAds) SetBlur(false);
            break;
        default: break;  // UI_View_Complete, Fever_Start, Fever_End: registered, no reaction
    }
}

// Names of the shown screens from the lowest depth to the highest, toasts left out. Pairs are
// sorted by depth first, so equal depths come out in alphabetical order.
std::vector<std::string> UIController::VisibleScreens() const {
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& [name, obj] : objectDict) {
        if (name == PrefabName::UI_AlertMessage || !obj->activeInHierarchy()) continue;
        const auto* p = obj->GetComponent<UIPanel>();
        shown.emplace_back(p ? p->depth : static_cast<int>(name), std::string(PrefabNameToString(name)));
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> out;
    for (auto& [depth, n] : shown) out.push_back(std::move(n));
    return out;
}

// The stack's names from bottom to top, including screens that are at present hidden under
// another.
std::vector<std::string> UIController::StackNames() const {
    std::vector<std::string> out;
    for (PrefabName n : stackWindows) out.emplace_back(PrefabNameToString(n));
    return out;
}
