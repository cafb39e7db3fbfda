#pragma once
// Owns the playfield camera: the opening zoom-out, the steady rise at the stage's speed (which
// leaves a lingering character to the dead zone), following a character that jumps past the
// follow marker, the stage changes of the climb and the time-up speed-up. The dead-zone volumes
// ride at the bottom edge of its view. The camera's position is the centre of its view, in
// layout units of the playfield; the view size is its half-height over half the screen height.
#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "core/GameState.h"
#include "gameplay/HomingEffectPool.h"
#include "tables/TableEnums.h"

class Atlas;
class GameObject;
class UIPanel;
class UITexture;
class UIWidget;

class BackGroundManager : public EventSingleton<BackGroundManager> {
public:
    static constexpr float kZoomRate = 2.0f;  // zoom value per second, 0 to 2

    GameObject* movingCamera = nullptr;       // placement of the playfield camera (in the playfield)
    GameObject* playfieldRoot = nullptr;      // drawn through the camera: moved and scaled by it
    GameObject* startSmoothPoint = nullptr;   // child of the camera; a jump above it is followed
    GameObject* footholdDeadZone = nullptr;   // child of the camera; its position is the recycle line
    GameObject* characterDeadZone = nullptr;  // child of the camera
    float footholdDeadZoneDrop = 160.0f;      // layout units below the view's bottom edge
    float characterDeadZoneDrop = 110.0f;

    // The other cameras: the far layer's rises at slowSpeed of the playfield's pace; the fixed
    // layers' (stage pictures, fever overlay) are only reset and zoomed with the others.
    GameObject* slowMovingCamera = nullptr;
    GameObject* fixedCamera = nullptr;
    GameObject* feverFixedCamera = nullptr;
    // Background tiles of the near (playfield camera) and far layer, three or more each, and the
    // same tiles in their current bottom-to-top order.
    std::vector<GameObject*> backgroundObjs;
    std::vector<GameObject*> slowBackgroundObjs;
    std::vector<GameObject*> movingBGs;
    std::vector<GameObject*> slowMovingBGs;
    GameObject* bottomGuidePosition = nullptr;      // bottom edge of each layer's view (camera children)
    GameObject* slowBottomGuidePosition = nullptr;
    GameObject* moveCameraTopAnchor = nullptr;      // top edge of the playfield view: where the banner goes
    // The stage look: two panels that cross-fade, each showing a stage's sky and nearer scenery.
    UIPanel* widgetMainA = nullptr;
    UIPanel* widgetMainB = nullptr;
    UITexture* mainTextureA1 = nullptr;
    UITexture* mainTextureA2 = nullptr;
    UITexture* mainTextureB1 = nullptr;
    UITexture* mainTextureB2 = nullptr;
    std::vector<std::string> bgAList;  // per stage (element s-1): first and second picture of a panel
    std::vector<std::string> bgBList;
    // Per-stage decorations, parallel arrays by stage - 1; exactly one index is visible.
    std::vector<UIWidget*> widget_bgObjects;
    std::vector<UIWidget*> slowBG_A;
    std::vector<UIWidget*> slowBG_B;
    std::vector<UIWidget*> slowBG_C;
    GameObject* homingParents = nullptr;
    GameObject* nextRoundObj = nullptr;  // the stage banner
    GameObject* LoadingObj = nullptr;
    std::vector<std::shared_ptr<Atlas>> atlases;
    HomingEffectPool homingCoins;
    HomingEffectPool homingFeverCoins;

    float camera_speedup_rate = 1.3f;
    float cameraSpeed = 0.0f;  // world units per second
    int currentStage = 1;
    float slowSpeed = 0.5f;
    float smoothSpeed = 0.2f;  // share of the gap closed per frame while following
    Vec3 firstCameraPosition{};
    float cameraOrthSize = 0.5f;  // zoomed-in view size of the lobby
    float viewSize = 1.0f;        // current view size; 1 = the normal playfield view
    GameState currentState = GameState::Invalid;
    bool isResurrection = false;  // the rise waits for the first press: after a revive, or for the tutorial
    bool isInGamePause = false;
    static inline bool isTimeUpActive = false;
    static inline float timeCount = 0.0f;
    static inline float remainbuftime = 0.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void HandleGameEvent(GameEvent& ge) override;

    void Init();
    void UpdateJetpackMove();
    // The atlas named after the member (loaded on first use), or null.
    Atlas* GetAtlas(AtlasName name);
    // Shows or hides the playfield camera (the lobby hides it).
    void ActiveMovingCamera(bool on);
    // Puts the stage banner at the top edge of the playfield view and shows it, or hides it.
    void SetNextRoundObj(bool on);
    void StartHomingCoin(Vec3 position) { homingCoins.Start(position); }
    void StartHomingFeverCoin(Vec3 position) { homingFeverCoins.Start(position); }
    void CameraSpeedRateUp() { cameraSpeed *= camera_speedup_rate; }
    float CalcTimeUpBarValue();
    // Half the visible height in playfield layout units.
    float ViewHalfHeight() const;
    float CameraY() const;
    // Where the foothold dead zone's line is, in playfield layout units.
    float FootholdDeadLine() const { return CameraY() - ViewHalfHeight() - footholdDeadZoneDrop; }
    bool IsRising() const { return rise_ != kInvalidRoutine; }

private:
    void ApplyView();
    void StopMoves();
    void StartMove();
    void ClearTimeUp();
    Routine ZoomOut();
    Routine SteadyRise();
    Routine FollowCharacter_SmoothMove();
    // Moves the far-layer camera along with a rise of the playfield camera.
    void RaiseFarLayer(float playfieldRise);
    void CreateHomingPools();
    void StartTileRecycling();
    void StopTileRecycling();
    Routine TileRecycling(bool farLayer);
    void StartStageLook();
    Routine ChangeBackGround();
    void SetStageLookAlpha(int decoOut, int decoIn, float t);

    RoutineHandle rise_ = kInvalidRoutine;
    RoutineHandle zoom_ = kInvalidRoutine;
    RoutineHandle tiles_ = kInvalidRoutine;
    RoutineHandle slowTiles_ = kInvalidRoutine;
    RoutineHandle look_ = kInvalidRoutine;
};
