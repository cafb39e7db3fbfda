#pragma once
// Owns every screen and in-run overlay of the main scene. Screens are opened and closed by
// PrefabName through the bus (View_UI, Close_UI, …); each is built from its template on first use
// and then only shown and hidden. A stack of open screens decides what the back key and a close
// request do, and a dim overlay separates a stacked screen from the one below. It also reacts to
// the run state, decides at a fall death between a free revive, the revive offer and the end of
// the run, and runs the start-up sequence from the title to the lobby.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeadType.h"
#include "core/GameEventHandler.h"
#include "core/GameState.h"
#include "engine/Routine.h"
#include "progress/PrefabName.h"

class GameObject;

class UIController : public GameEventHandler {
public:
    // The toast shown once at start-up when the stored settings cannot be written.
    static constexpr std::string_view kReadOnlyCaption = "warning_0022";
    // A damaged settings store was replaced at start, with or without the player's progress.
    static constexpr std::string_view kRecoveredCaption = "warning_0023";
    static constexpr std::string_view kNotRecoveredCaption = "warning_0024";
    static constexpr double kTitleSeconds = 2.0;  // real seconds the title stays up at least

    static inline GameState currentState = GameState::Invalid;
    static inline bool isCurrentDeathScene = false;
    std::vector<ComponentRef<Component>> blurs;   // screen-blur effects; SetBlur switches them off
    GameObject* UI_BaseParent = nullptr;
    GameObject* InGameUI_NextRound = nullptr;
    GameObject* InGameUI_Main = nullptr;
    GameObject* InGameUI_DeathScene = nullptr;
    GameObject* InGameUI_Pause = nullptr;
    GameObject* InGameUI_Tutorial = nullptr;
    GameObject* InGameUI_ViewAds = nullptr;
    GameObject* InGameUI_Combo = nullptr;
    GameObject* touchedPanel = nullptr;
    GameObject* shadowObj = nullptr;
    std::map<PrefabName, GameObject*> objectDict;
    std::vector<PrefabName> stackWindows;
    bool isIntroEnd = false;
    bool isGameOver = false;
    bool isReviveItem = false;
    bool isRetryGame = false;
    bool waitChooseRevive = false;
    int apprateUI_ViewCount = 5;
    int ReviveCnt = 0;

    // What other parts answer, until (and after) they exist. Each has a stand-in default.
    struct Services {
        // Platform sign-in; the callback gets whether it succeeded. Default: "not signed in" at once.
        std::function<void(std::function<void(bool)>)> login;
        // The revive foothold: nullopt when there is none, else whether it is plain wood.
        std::function<std::optional<bool>()> reviveFootholdIsNormal;
        // Finished runs (the PLAY counter).
        std::function<int()> playingCount;
        // The results screen's main animation is playing (the back key waits).
        std::function<bool()> resultAnimationPlaying;
        // Sets the results screen's first-open flag.
        std::function<void()> resultFirstOpen;
        // Shows or hides the playfield camera (the lobby hides it; a run shows it again).
        std::function<void(bool)> activeMovingCamera;
    };
    static Services& services();

    // Builds the main scene's UI root: the event system, this controller and the parents of
    // every screen and overlay. Returns the controller.
    static UIController* BuildSceneRoot();
    // Lets templates carry the game's screen components, and loads the screen templates.
    static void RegisterScreens();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

    // The screen's instance (built on first use), or null.
    GameObject* GetObject(PrefabName name);
    void ViewUI(PrefabName name);
    void CloseUI(PrefabName name);
    void SetBlur(bool on);

    // Screens shown right now (the toast layer left out), by name.
    std::vector<std::string> VisibleScreens() const;
    std::vector<std::string> StackNames() const;
    bool blurOn() const;

private:
    static inline std::string recoveryTold_;  // the damaged store whose toast was shown

    GameObject* ParentField(PrefabName name) const;
    // The highest panel depth of the screens shown, `except` and the toast layer left out.
    int TopShownDepth(PrefabName except) const;
    // Shows or hides a screen; in-run overlays through their parent objects.
    void Show(PrefabName name, bool on);
    void ShowObject(GameObject* object, bool on);
    void OnChangeState(const GameStateInfo& info);
    void OnDeadCharacter(DeadType type);
    void OnBackKey();
    // During play: pauses, or resumes when paused (the back key and P).
    void TogglePause();
    void SetTimeScaleFor(bool paused);
    bool TutorialDue() const;
    Routine StartUp();

    bool loginAnswered_ = false;
};
