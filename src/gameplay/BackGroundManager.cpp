/*
 * Moves the playfield camera through a run, driven by game events. Entering Ready starts the
 * zoom-out, and going from Ready to InPlay_Idle starts the rise. The rise then alternates between
 * two routines, a steady climb and a smooth follow, which hand over to each other through one
 * shared handle, so stopping that handle stops whichever is running. LateUpdate turns the
 * resulting camera position and view size into the playfield's transform. A separate timer, shared
 * through statics, decides whether landings apply the speed-up.
 */
#include "gameplay/BackGroundManager.h"

#include <algorithm>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/CommonInfo.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/PlayerController.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
// Without a row for the foothold the speed is 0, so the steady rise stands still.
float StageSpeed(int footholdNumber) {
    const SetFootHold_Node* band = TableManager::Instance()->GetSetFootholdNodes(footholdNumber);
    return band ? band->camera_speed : 0.0f;
}
}  // namespace

void BackGroundManager::Awake() {
    cameraOrthSize = TableManager::Instance()->GetConstraint(TableConstants::camera_zoom_size);
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::ChangeState,
                            GameEventType::OnGroundedCharacter, GameEventType::DeathScene_Start,
                            GameEventType::Dead_Character, GameEventType::Resurrection_Character,
                            GameEventType::Touched, GameEventType::InGame_Pause, GameEventType::InGame_Currency})
        RegisterGameEvent(t);
    Init();
}

void BackGroundManager::OnDestroy() { UnregisterGameEvent(nullptr); }

// A canvas height of 1000 and a view size of 0.5 give 250.
float BackGroundManager::ViewHalfHeight() const { return UIScreen::CanvasSize().y * 0.5f * viewSize; }

float BackGroundManager::CameraY() const { return movingCamera ? movingCamera->localPosition.y : 0.0f; }

void BackGroundManager::Init() {
    StopMoves();
    cameraSpeed = StageSpeed(1);
    currentStage = 1;
    const float H = UIScreen::CanvasSize().y;
    // Lowers the camera so the zoomed-in view shares its bottom edge with the full view. With H =
    // 1000 and size 0.5 the centre is at -250 and the half-height is 250, so the bottom is at
    // -500, the same as for size 1 centred on 0.
    firstCameraPosition = {0.0f, H * (1.0f - cameraOrthSize) * -0.5f, 0.0f};
    viewSize = cameraOrthSize;
    if (movingCamera) movingCamera->localPosition = firstCameraPosition;
    ApplyView();
}

void BackGroundManager::ApplyView() {
    // The floor keeps the divisions below finite when the view size nears zero.
    const float v = std::max(0.01f, viewSize);
    const Vec3 c = movingCamera ? movingCamera->localPosition : Vec3{};
    if (playfieldRoot) {
        playfieldRoot->localScale = {1.0f / v, 1.0f / v, 1.0f};
        // The inverse of the camera: a playfield point at c lands on the origin, and the offset is
        // divided by v because the root is scaled by 1 / v.
        playfieldRoot->localPosition = {-c.x / v, -c.y / v, 0.0f};
    }
    // The dead zones ride the bottom edge of the view.
    const float bottom = -ViewHalfHeight();
    if (footholdDeadZone) footholdDeadZone->localPosition = {0.0f, bottom - footholdDeadZoneDrop, 0.0f};
    if (characterDeadZone) characterDeadZone->localPosition = {0.0f, bottom - characterDeadZoneDrop, 0.0f};
}

// Applied after the Update pass, so the transform includes camera moves made there.
void BackGroundManager::LateUpdate() { ApplyView(); }

void BackGroundManager::Update() {
    const float total = FootholdSpecialTrigger::time;
    // Counts up to the total set on the trigger. Once it is reached, both values return to 0,
    // which also keeps the idle state at no time left.
    if (total - timeCount > 0.0f) {
        isTimeUpActive = true;
        timeCount += Time::deltaTime();
    } else {
        isTimeUpActive = false;
        FootholdSpecialTrigger::time = timeCount = 0.0f;
    }
}

float BackGroundManager::CalcTimeUpBarValue() {
    const float total = FootholdSpecialTrigger::time;
    remainbuftime = total - timeCount;
    // With a total of 10 and 4 elapsed the bar reads 0.6; a total of 0 reads as empty instead of
    // dividing by zero.
    return total > 0.0f ? remainbuftime / total : 0.0f;
}

void BackGroundManager::ClearTimeUp() {
    isTimeUpActive = false;
    FootholdSpecialTrigger::time = timeCount = 0.0f;
}

void BackGroundManager::StopMoves() {
    if (rise_ != kInvalidRoutine) StopRoutine(rise_);
    if (zoom_ != kInvalidRoutine) StopRoutine(zoom_);
    // Clearing the handles makes IsRising false and keeps a later call from stopping the same
    // routines again.
    rise_ = zoom_ = kInvalidRoutine;
}

void BackGroundManager::StartMove() {
    // An earlier rise is stopped first, since two running at once would both move the camera.
    if (rise_ != kInvalidRoutine) StopRoutine(rise_);
    rise_ = gameObject().activeInHierarchy() ? StartRoutine(SteadyRise()) : kInvalidRoutine;
}

static bool CharacterAboveMarker(const BackGroundManager& m) {
    Item_Character* c = PlayerController::Character();
    if (!c || !m.startSmoothPoint || !m.movingCamera) return false;
    // The marker is a child of the camera, so its local height is added to the camera's to compare
    // with the character.
    return c->gameObject().localPosition.y > m.CameraY() + m.startSmoothPoint->localPosition.y;
}

Routine BackGroundManager::SteadyRise() {
    while (true) {
        if (CharacterAboveMarker(*this) && currentState == GameState::InPlay_Jumping) {
            // The handle is replaced before this routine ends, so StopMoves and IsRising refer to
            // the follow routine from here on.
            rise_ = StartRoutine(FollowCharacter_SmoothMove());
            co_return;
        }
        if (!isInGamePause && movingCamera)
            movingCamera->localPosition.y += cameraSpeed * CommonInfo::LAYOUT_PER_WORLD * Time::deltaTime();
        co_await NextFrame{};
    }
}

Routine BackGroundManager::FollowCharacter_SmoothMove() {
    Item_Character* c = PlayerController::Character();
    if (!c || !movingCamera) co_return;
    // The gap at the moment of the handover is held as the target, so following begins without a
    // jump.
    const float offset = movingCamera->localPosition.y - c->gameObject().localPosition.y;
    float last = movingCamera->localPosition.y;
    while (true) {
        c = PlayerController::Character();
        if (!c || !CharacterAboveMarker(*this) || currentState != GameState::InPlay_Jumping) {
            rise_ = StartRoutine(SteadyRise());
            co_return;
        }
        const float cam = movingCamera->localPosition.y;
        const float aim = c->gameObject().localPosition.y + offset;
        // With a share of 0.2, a camera at 100 aiming for 150 moves to 110, then to 118 if the aim
        // stays put.
        const float y = cam + (aim - cam) * smoothSpeed;
        // A falling character lowers the aim, but the camera holds its height until the steady
        // rise takes over again.
        if (y >= last) {
            movingCamera->localPosition = {0.0f, y, 0.0f};
            last = y;
        }
        co_await NextFrame{};
    }
}

void BackGroundManager::UpdateJetpackMove() {
    // Keeps the flying character at the follow marker; the camera never moves down.
    Item_Character* c = PlayerController::Character();
    if (!c || !movingCamera) return;
    const float marker = startSmoothPoint ? startSmoothPoint->localPosition.y : 0.0f;
    // With the marker at 100 and the character at 500 the camera is raised to at least 400.
    movingCamera->localPosition.y = std::max(movingCamera->localPosition.y, c->gameObject().localPosition.y - marker);
}

Routine BackGroundManager::ZoomOut() {
    const Vec3 start = firstCameraPosition;
    for (float u = 0.0f;;) {
        // The position and size are written at the end of the frame, so ApplyView is called here
        // rather than left to LateUpdate.
        co_await EndOfFrame{};
        const float t = u / kZoomRate;
        viewSize = cameraOrthSize + (1.0f - cameraOrthSize) * t;
        // Position and size change by the same t, which keeps the bottom edge fixed. From size 0.5
        // with H = 1000, halfway gives centre -125 and half-height 375, still -500 at the bottom.
        if (movingCamera) movingCamera->localPosition = start * (1.0f - t);
        ApplyView();
        // Tested after applying, and u is capped at kZoomRate, so the last pass lands exactly on
        // size 1 and position 0.
        if (u >= kZoomRate) break;
        co_await NextFrame{};
        u = std::min(kZoomRate, u + kZoomRate * Time::deltaTime());
    }
    co_await NextFrame{};
    // Cleared before the event goes out, so a handler that leads to StopMoves does not stop this
    // routine while it is finishing.
    zoom_ = kInvalidRoutine;
    KpUtil::SendGameEvent(GameEventType::EndofZoomout, nullptr);
}

void BackGroundManager::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState: {
            const auto info = ge.ReadClass<GameStateInfo>();
            if (!info) break;
            // Stored before the branches because the rise routines read it to decide when to
            // follow a jump.
            currentState = info->currentState;
            if (currentState == GameState::Init || currentState == GameState::GameOver) {
                Init();
            } else if (currentState == GameState::Ready) {
                isResurrection = false;
                // Entering Ready again restarts the zoom instead of running two.
                if (zoom_ != kInvalidRoutine) StopRoutine(zoom_);
                zoom_ = StartRoutine(ZoomOut());
                if (Item_Character* c = PlayerController::Character()) {
                    const Character_Node* row = TableManager::Instance()->GetCharacterList(
                        DataManager::GetData().characterInfo.currentCharacter);
                    // Starts at 1, so a character without a special row loses any earlier
                    // enlargement.
                    float scale = 1.0f;
                    if (row && row->type == CharType::SPECIAL) scale = row->char_image_type == "A" ? 1.3f : 1.4f;
                    c->gameObject().localScale = {scale, scale, scale};
                }
            } else if (info->beforeState == GameState::Ready && currentState == GameState::InPlay_Idle) {
                StartMove();
            }
            break;
        }
        case GameEventType::OnClickButton_GameStart: ClearTimeUp(); break;
        case GameEventType::DeathScene_Start: Init(); break;
        case GameEventType::OnGroundedCharacter: {
            const int n = ge.ReadInt();
            if (n <= 0) break;
            const SetFootHold_Node* band = TableManager::Instance()->GetSetFootholdNodes(n);
            if (!band) break;
            // Recomputed from the table on each landing with a valid row, so the speed-up never
            // compounds: a speed of 2 becomes 2.6 while the timer runs and returns to 2 at the
            // first landing after it ends.
            cameraSpeed = band->camera_speed * (isTimeUpActive ? camera_speedup_rate : 1.0f);
            // Only a higher stage counts, so landing again on a lower foothold sends no event.
            if (band->stage > currentStage) {
                currentStage = band->stage;
                KpUtil::SendGameEvent_NEW(GameEventType::Next_Stage, static_cast<int32_t>(currentStage));
            }
            break;
        }
        case GameEventType::Dead_Character:
            StopMoves();
            ClearTimeUp();
            break;
        // The rise stays stopped after a revival until the first touch, which clears the flag so
        // later touches do not restart it.
        case GameEventType::Resurrection_Character: isResurrection = true; break;
        case GameEventType::Touched:
            if (isResurrection) {
                isResurrection = false;
                StartMove();
            }
            break;
        case GameEventType::InGame_Pause:
        // Both events write the same flag, so the latest one decides. It halts the steady climb,
        // while the routine itself keeps running and resumes when the flag clears.
        case GameEventType::InGame_Currency: isInGamePause = ge.ReadBool(); break;
        default: break;
    }
}
