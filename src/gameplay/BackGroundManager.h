#pragma once
// Owns the playfield camera: the opening zoom-out, the steady rise at the stage's speed (which
// leaves a lingering character to the dead zone), following a character that jumps past the
// follow marker, the stage changes of the climb and the time-up speed-up. The dead-zone volumes
// ride at the bottom edge of its view. The camera's position is the centre of its view, in
// layout units of the playfield; the view size is its half-height over half the screen height.
#include "core/MonoSingleton.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "core/GameState.h"

class GameObject;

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

    float camera_speedup_rate = 1.3f;
    float cameraSpeed = 0.0f;  // world units per second
    int currentStage = 1;
    float slowSpeed = 0.5f;
    float smoothSpeed = 0.2f;  // share of the gap closed per frame while following
    Vec3 firstCameraPosition{};
    float cameraOrthSize = 0.5f;  // zoomed-in view size of the lobby
    float viewSize = 1.0f;        // current view size; 1 = the normal playfield view
    GameState currentState = GameState::Invalid;
    bool isResurrection = false;
    bool isInGamePause = false;
    static inline bool isTimeUpActive = false;
    static inline float timeCount = 0.0f;
    static inline float remainbuftime = 0.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void HandleGameEvent(GameEvent& ge) override;

    void Init();
    void UpdateJetpackMove();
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

    RoutineHandle rise_ = kInvalidRoutine;
    RoutineHandle zoom_ = kInvalidRoutine;
};
