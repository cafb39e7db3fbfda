/*
 * Drives the playfield view from game events: state changes start and stop routines that zoom,
 * raise the camera, recycle background tiles and cross-fade the stage look. Each kind of routine
 * keeps its handle in a member, so a restart can stop the one before it. The steady rise and the
 * follow share one handle and hand over to each other. The routines change positions and the view
 * size, and ApplyView() carries these to the cameras, the playfield root and the dead zones.
 */
#include "gameplay/BackGroundManager.h"

#include <algorithm>

#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UITexture.h"
#include "gameplay/BackGroundSteps.h"
#include "gameplay/CommonInfo.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/PlayerController.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
// A number without a band gives speed 0, which leaves the steady rise standing still.
float StageSpeed(int footholdNumber) {
    const SetFootHold_Node* band = TableManager::Instance()->GetSetFootholdNodes(footholdNumber);
    return band ? band->camera_speed : 0.0f;
}

// A null object or one without a Camera is skipped, so callers can pass every camera slot
// unchecked.
void SetViewSize(GameObject* cameraObject, float size) {
    if (Camera* c = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr) c->orthographicSize = size;
}

void SetAlpha(UIPanel* panel, float alpha) {
    if (panel) panel->alpha = alpha;
}

// An index outside the list or an empty slot is skipped, so the parallel lists may differ in
// length. The colour is reset to white as well, so a tint set elsewhere on the widget is lost.
void SetAlpha(const std::vector<UIWidget*>& widgets, int index, float alpha) {
    if (index >= 0 && index < static_cast<int>(widgets.size()) && widgets[index]) widgets[index]->color = {1, 1, 1, alpha};
}

// Each list is checked on its own; an index outside it leaves that texture's present picture in
// place.
void ShowPictures(UITexture* first, UITexture* second, const std::vector<std::string>& firsts,
                  const std::vector<std::string>& seconds, int index) {
    if (first && index >= 0 && index < static_cast<int>(firsts.size())) first->SetTexture(firsts[index]);
    if (second && index >= 0 && index < static_cast<int>(seconds.size())) second->SetTexture(seconds[index]);
}

constexpr float kStageFadeSeconds = 1.0f;
constexpr float kRunStartSkyY = -80.0f;  // the sky panel's place during a run
}  // namespace

void BackGroundManager::Awake() {
    // Read before Init(), which derives the start position and the view size from it.
    cameraOrthSize = TableManager::Instance()->GetConstraint(TableConstants::camera_zoom_size);
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::ChangeState,
                            GameEventType::OnGroundedCharacter, GameEventType::DeathScene_Start,
                            GameEventType::Dead_Character, GameEventType::Resurrection_Character,
                            GameEventType::Touched, GameEventType::InGame_Pause, GameEventType::InGame_Currency,
                            GameEventType::LoadingUIControl, GameEventType::Create_CharacterItem,
                            GameEventType::ChangeBackGround, GameEventType::CloseNextRound,
                            GameEventType::Start_HomingCoin, GameEventType::Start_HomingFeverCoin,
                            GameEventType::GameOver_MainAnimation_Start, GameEventType::Fever_Start,
                            GameEventType::Fever_End})
        RegisterGameEvent(t);
    SetAlpha(widgetMainA, 1.0f);
    SetAlpha(widgetMainB, 0.0f);
    ShowPictures(mainTextureA1, mainTextureA2, bgAList, bgBList, 0);
    Init();
}

void BackGroundManager::Start() {
    // The small 3:4 tablet screen shows the sky larger and lower.
    const Vec2 out = Engine::Get().renderer().outputSize();
    if (out.x == 427.0f && out.y == 569.0f && widgetMainA) {
        if (mainTextureA1) {
            const Vec3 a = widgetMainA->gameObject().localPosition;
            mainTextureA1->gameObject().localPosition = {a.x, kRunStartSkyY, a.z};
        }
        widgetMainA->gameObject().localScale = {1.5f, 1.5f, 1.5f};
        if (widgetMainB) widgetMainB->gameObject().localScale = {1.5f, 1.5f, 1.5f};
    }
}

void BackGroundManager::OnDestroy() { UnregisterGameEvent(nullptr); }

// With a canvas 1280 high, a view size of 0.5 gives 320 and a view size of 1 gives 640.
float BackGroundManager::ViewHalfHeight() const { return UIScreen::CanvasSize().y * 0.5f * viewSize; }

float BackGroundManager::CameraY() const { return movingCamera ? movingCamera->localPosition.y : 0.0f; }

// Back to the state before a run, used at start-up, on the Init and GameOver states and for the
// death scene. The routines are stopped first, so that none goes on moving a camera or fading a
// picture from the old run.
void BackGroundManager::Init() {
    StopMoves();
    StopTileRecycling();
    if (look_ != kInvalidRoutine) StopRoutine(look_);
    look_ = kInvalidRoutine;
    cameraSpeed = StageSpeed(1);
    currentStage = 1;
    const float H = UIScreen::CanvasSize().y;
    // Lines the zoomed-in view's bottom edge up with that of the full view. With H = 1280 and a
    // zoom of 0.5 the centre is at -320; the half-height is 320, so the bottom is at -640, as for
    // a full view centred on 0.
    firstCameraPosition = {0.0f, H * (1.0f - cameraOrthSize) * -0.5f, 0.0f};
    viewSize = cameraOrthSize;
    for (GameObject* c : {movingCamera, slowMovingCamera, fixedCamera, feverFixedCamera})
        if (c) c->localPosition = firstCameraPosition;
    // Copied afresh so the tiles return to their original order, then stacked upwards from 0 one
    // tile height apart. The entries are used without a null check, so each one must be set.
    movingBGs = backgroundObjs;
    slowMovingBGs = slowBackgroundObjs;
    for (auto* tiles : {&movingBGs, &slowMovingBGs})
        for (size_t i = 0; i < tiles->size(); ++i)
            (*tiles)[i]->localPosition = {0.0f, static_cast<float>(i) * BackGroundSteps::kTileHeight, 0.0f};
    ApplyView();
    StartTileRecycling();
    SetNextRoundObj(false);
    StartStageLook();
}

void BackGroundManager::ApplyView() {
    // The floor keeps the divisions by v below away from zero.
    const float v = std::max(0.01f, viewSize);
    for (GameObject* c : {movingCamera, slowMovingCamera, fixedCamera, feverFixedCamera}) SetViewSize(c, v);
    const Vec3 c = movingCamera ? movingCamera->localPosition : Vec3{};
    // Without a camera component on the moving camera the playfield itself is moved and scaled.
    if (playfieldRoot && !(movingCamera && movingCamera->GetComponent<Camera>())) {
        // Puts the camera's point at the centre: with v = 0.5 and c.y = -320 the scale is 2 and
        // the root moves to 640, so a playfield point at -320 lands on -320 * 2 + 640 = 0.
        playfieldRoot->localScale = {1.0f / v, 1.0f / v, 1.0f};
        playfieldRoot->localPosition = {-c.x / v, -c.y / v, 0.0f};
    }
    FeverCoinController::UICameraPos = c;
    // The dead zones ride the bottom edge of the view.
    const float bottom = -ViewHalfHeight();
    if (footholdDeadZone) footholdDeadZone->localPosition = {0.0f, bottom - footholdDeadZoneDrop, 0.0f};
    if (characterDeadZone) characterDeadZone->localPosition = {0.0f, bottom - characterDeadZoneDrop, 0.0f};
}

// The rise and follow routines just change positions; this brings the result to the view every
// frame.
void BackGroundManager::LateUpdate() { ApplyView(); }

// Counts timeCount up to the time set by the special foothold, then zeroes both. The flag does not
// touch cameraSpeed itself; the next landing reads it when it works out the speed.
void BackGroundManager::Update() {
    const float total = FootholdSpecialTrigger::time;
    if (total - timeCount > 0.0f) {
        isTimeUpActive = true;
        timeCount += Time::deltaTime();
    } else {
        isTimeUpActive = false;
        FootholdSpecialTrigger::time = timeCount = 0.0f;
    }
}

// Share of the time still left: 5 seconds in total with 2 gone gives 3 / 5 = 0.6. With no time set
// it is 0, which also avoids dividing by zero.
float BackGroundManager::CalcTimeUpBarValue() {
    const float total = FootholdSpecialTrigger::time;
    remainbuftime = total - timeCount;
    return total > 0.0f ? remainbuftime / total : 0.0f;
}

void BackGroundManager::ClearTimeUp() {
    isTimeUpActive = false;
    FootholdSpecialTrigger::time = timeCount = 0.0f;
}

// The handles are cleared as well, because IsRising() judges by rise_ alone.
void BackGroundManager::StopMoves() {
    if (rise_ != kInvalidRoutine) StopRoutine(rise_);
    if (zoom_ != kInvalidRoutine) StopRoutine(zoom_);
    rise_ = zoom_ = kInvalidRoutine;
}

// Begins with the steady rise, which goes over to following by itself. On an inactive object
// nothing starts and the handle stays invalid.
void BackGroundManager::StartMove() {
    if (rise_ != kInvalidRoutine) StopRoutine(rise_);
    rise_ = gameObject().activeInHierarchy() ? StartRoutine(SteadyRise()) : kInvalidRoutine;
}

// The marker is placed relative to the camera, so the camera height is added: camera at 500 and
// marker at 100 means the character must be above 600. If a part is missing the answer is false,
// and the steady rise goes on.
static bool CharacterAboveMarker(const BackGroundManager& m) {
    Item_Character* c = PlayerController::Character();
    if (!c || !m.startSmoothPoint || !m.movingCamera) return false;
    return c->gameObject().localPosition.y > m.CameraY() + m.startSmoothPoint->localPosition.y;
}

Routine BackGroundManager::SteadyRise() {
    while (true) {
        // The new routine's handle replaces this one's before this one ends, so StopMoves() can
        // reach the follow.
        if (CharacterAboveMarker(*this) && currentState == GameState::InPlay_Jumping) {
            rise_ = StartRoutine(FollowCharacter_SmoothMove());
            co_return;
        }
        // A pause skips the step but keeps the loop alive, so the rise resumes by itself.
        if (!isInGamePause && movingCamera) {
            const float rise = cameraSpeed * CommonInfo::LAYOUT_PER_WORLD * Time::deltaTime();
            movingCamera->localPosition.y += rise;
            RaiseFarLayer(rise);
        }
        co_await NextFrame{};
    }
}

Routine BackGroundManager::FollowCharacter_SmoothMove() {
    Item_Character* c = PlayerController::Character();
    if (!c || !movingCamera) co_return;
    // The gap at the moment of taking over is kept, so the camera does not jump. Camera at 500 and
    // character at 610 give -110; when the character reaches 650 the aim is 540.
    const float offset = movingCamera->localPosition.y - c->gameObject().localPosition.y;
    float last = movingCamera->localPosition.y;
    while (true) {
        c = PlayerController::Character();
        // Checked again each frame: the character may be gone, have sunk below the marker or have
        // left the jumping state.
        if (!c || !CharacterAboveMarker(*this) || currentState != GameState::InPlay_Jumping) {
            rise_ = StartRoutine(SteadyRise());
            co_return;
        }
        const float cam = movingCamera->localPosition.y;
        const float aim = c->gameObject().localPosition.y + offset;
        bool moved = false;
        // The camera changes only when FollowStep sets `moved`. `last` is the height applied
        // before, so the far layer gets just the difference.
        const float y = BackGroundSteps::FollowStep(cam, aim, smoothSpeed, last, &moved);
        if (moved) {
            movingCamera->localPosition = {0.0f, y, 0.0f};
            RaiseFarLayer(y - last);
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
    const float before = movingCamera->localPosition.y;
    // With the camera at 500 and the marker at 100, a character at 650 lifts the camera to 550;
    // one at 580 asks for 480 and the camera stays. A missing marker counts as 0, the view's
    // centre.
    movingCamera->localPosition.y = std::max(before, c->gameObject().localPosition.y - marker);
    RaiseFarLayer(movingCamera->localPosition.y - before);
}

// Keeps the parallax: at the default slowSpeed of 0.5 a playfield rise of 40 lifts the far camera
// by 20.
void BackGroundManager::RaiseFarLayer(float playfieldRise) {
    if (slowMovingCamera) slowMovingCamera->localPosition.y += playfieldRise * slowSpeed;
}

// Runs u from 0 to 2 at 2 per second, so the zoom lasts one second. Size and position change
// together to hold the bottom edge still: with H = 1280 and a start size of 0.5, halfway the size
// is 0.75 and the centre -160, so the bottom is -160 - 480 = -640, as at the start.
Routine BackGroundManager::ZoomOut() {
    const Vec3 start = firstCameraPosition;
    for (float u = 0.0f;;) {
        co_await EndOfFrame{};
        const float t = u / kZoomRate;
        viewSize = cameraOrthSize + (1.0f - cameraOrthSize) * t;
        for (GameObject* c : {movingCamera, slowMovingCamera, fixedCamera, feverFixedCamera})
            if (c) c->localPosition = start * (1.0f - t);
        ApplyView();
        // Tested after the step is applied, and u is capped below, so the last pass has t = 1 and
        // leaves the cameras at the origin.
        if (u >= kZoomRate) break;
        co_await NextFrame{};
        u = std::min(kZoomRate, u + kZoomRate * Time::deltaTime());
    }
    co_await NextFrame{};
    // Cleared before the event goes out, so a handler that starts another zoom does not try to
    // stop this one.
    zoom_ = kInvalidRoutine;
    KpUtil::SendGameEvent(GameEventType::EndofZoomout, nullptr);
}

void BackGroundManager::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState: {
            const auto info = ge.ReadClass<GameStateInfo>();
            // Without state info the event is dropped and currentState keeps its value.
            if (!info) break;
            currentState = info->currentState;
            if (currentState == GameState::Init || currentState == GameState::GameOver) {
                Init();
            } else if (currentState == GameState::Ready) {
                isResurrection = false;
                // A second Ready during a zoom starts it over instead of running two at once.
                if (zoom_ != kInvalidRoutine) StopRoutine(zoom_);
                zoom_ = StartRoutine(ZoomOut());
                if (Item_Character* c = PlayerController::Character()) {
                    const Character_Node* row = TableManager::Instance()->GetCharacterList(
                        DataManager::GetData().characterInfo.currentCharacter);
                    float scale = 1.0f;
                    if (row && row->type == CharType::SPECIAL) scale = row->char_image_type == "A" ? 1.3f : 1.4f;
                    c->gameObject().localScale = {scale, scale, scale};
                }
            } else if (info->beforeState == GameState::Ready && currentState == GameState::InPlay_Idle) {
                // A first run's tutorial waits for its press; so does the camera, as after a revive.
                if (DataManager::GetData().commonInfo.isTutorial) isResurrection = true;
                else StartMove();
            }
            break;
        }
        case GameEventType::OnClickButton_GameStart:
            ClearTimeUp();
            if (widgetMainA) widgetMainA->gameObject().localPosition.y = kRunStartSkyY;
            ActiveMovingCamera(true);
            break;
        case GameEventType::DeathScene_Start: Init(); break;
        case GameEventType::OnGroundedCharacter: {
            const int n = ge.ReadInt();
            if (n <= 0) break;
            const SetFootHold_Node* band = TableManager::Instance()->GetSetFootholdNodes(n);
            if (!band) break;
            // The rate is applied to the band's own speed, so landings during the speed-up do not
            // compound: a band speed of 2 gives 2.6 each time at the default rate of 1.3.
            cameraSpeed = band->camera_speed * (isTimeUpActive ? camera_speedup_rate : 1.0f);
            // The stage only goes up here, so landing on a lower band changes the speed but not
            // the stage. The pictures wait for the ChangeBackGround event.
            if (band->stage > currentStage) {
                currentStage = band->stage;
                SetNextRoundObj(true);
                KpUtil::SendGameEvent_NEW(GameEventType::Next_Stage, static_cast<int32_t>(currentStage));
            }
            break;
        }
        case GameEventType::Dead_Character:
            StopMoves();
            StopTileRecycling();
            ClearTimeUp();
            break;
        case GameEventType::Resurrection_Character: isResurrection = true; break;
        case GameEventType::Touched:
            // Just the first press counts, as the flag is cleared at once. After the tutorial the
            // tiles are already recycling; StartTileRecycling() stops those routines before
            // starting new ones.
            if (isResurrection) {
                isResurrection = false;
                StartMove();
                StartTileRecycling();
            }
            break;
        case GameEventType::InGame_Pause:
        case GameEventType::InGame_Currency: isInGamePause = ge.ReadBool(); break;
        case GameEventType::LoadingUIControl: {
            const bool on = ge.ReadBool();
            if (LoadingObj) LoadingObj->SetActive(on);
            break;
        }
        case GameEventType::Create_CharacterItem: CreateHomingPools(); break;
        case GameEventType::ChangeBackGround: StartStageLook(); break;
        case GameEventType::CloseNextRound: SetNextRoundObj(false); break;
        case GameEventType::Start_HomingCoin:
        case GameEventType::Start_HomingFeverCoin: {
            // Separate declarators are evaluated left to right, so the values are read as x, y, z.
            // As plain function arguments their order would not be fixed.
            const float x = ge.ReadFloat(), y = ge.ReadFloat(), z = ge.ReadFloat();
            if (ge.event_type == GameEventType::Start_HomingCoin) StartHomingCoin({x, y, z});
            else StartHomingFeverCoin({x, y, z});
            break;
        }
        case GameEventType::GameOver_MainAnimation_Start:
            homingCoins.HideAll();
            homingFeverCoins.HideAll();
            break;
        default: break;
    }
}

void BackGroundManager::CreateHomingPools() {
    homingCoins.Create("Prefabs/InGameEffect_Homing_Coin", "homing_coin_{}", CommonInfo::HOMINGCOIN_CREATE_COUNT, homingParents);
    homingFeverCoins.Create("Prefabs/InGameEffect_Homing_FeverCoin", "homing_fevercoin_{}",
                            CommonInfo::HOMINGCOIN_CREATE_COUNT, homingParents);
}

Atlas* BackGroundManager::GetAtlas(AtlasName name) {
    const auto n = kp::EnumName(name);
    if (!n) return nullptr;
    // Cached atlases are matched by their own name. The list shares ownership, so a returned
    // pointer stays good while its entry remains. A failed load adds nothing, and the next call
    // tries again.
    for (const auto& a : atlases)
        if (a && a->name == *n) return a.get();
    auto loaded = Resources::LoadAtlas(std::string(*n));
    if (!loaded) return nullptr;
    atlases.push_back(loaded);
    return loaded.get();
}

void BackGroundManager::ActiveMovingCamera(bool on) {
    if (movingCamera) movingCamera->SetActive(on);
}

void BackGroundManager::SetNextRoundObj(bool on) {
    if (!nextRoundObj) return;
    if (on && moveCameraTopAnchor) {
        // The banner stays where it is put while the camera climbs past it.
        const Vec3 top = moveCameraTopAnchor->position();
        const GameObject* parent = nextRoundObj->parent();
        const Vec3 base = parent ? parent->position() : Vec3{};
        const Vec3 scale = parent ? parent->lossyScale() : Vec3::One();
        // Turns the anchor's world height into the parent's space: top at 900, parent at 100 and
        // scale 2 give 400. A zero scale is taken as 1 to avoid dividing by zero.
        nextRoundObj->localPosition = {0.0f, (top.y - base.y) / (scale.y != 0.0f ? scale.y : 1.0f), 0.0f};
    }
    nextRoundObj->SetActive(on);
}

void BackGroundManager::StartTileRecycling() {
    // Stopping first keeps one routine per layer however often this is called.
    StopTileRecycling();
    if (!gameObject().activeInHierarchy()) return;
    tiles_ = StartRoutine(TileRecycling(false));
    slowTiles_ = StartRoutine(TileRecycling(true));
}

void BackGroundManager::StopTileRecycling() {
    for (RoutineHandle* h : {&tiles_, &slowTiles_}) {
        if (*h != kInvalidRoutine) StopRoutine(*h);
        *h = kInvalidRoutine;
    }
}

Routine BackGroundManager::TileRecycling(bool farLayer) {
    while (true) {
        // Looked up every frame, so a guide set later is picked up; without one the loop just
        // idles.
        GameObject* guide = farLayer ? slowBottomGuidePosition : bottomGuidePosition;
        if (guide) BackGroundSteps::RecycleTiles(farLayer ? slowMovingBGs : movingBGs, guide->position().y);
        co_await NextFrame{};
    }
}

void BackGroundManager::StartStageLook() {
    // A fade cut short may leave decorations half visible; the new routine sets all their alphas
    // before it fades.
    if (look_ != kInvalidRoutine) StopRoutine(look_);
    look_ = kInvalidRoutine;
    if (gameObject().activeInHierarchy()) look_ = StartRoutine(ChangeBackGround());
}

// At t = 0.25 the old decoration has alpha 0.75 and the new one 0.25.
void BackGroundManager::SetStageLookAlpha(int decoOut, int decoIn, float t) {
    for (const auto* deco : {&widget_bgObjects, &slowBG_A, &slowBG_B, &slowBG_C}) {
        SetAlpha(*deco, decoOut, 1.0f - t);
        SetAlpha(*deco, decoIn, t);
    }
}

Routine BackGroundManager::ChangeBackGround() {
    // Copied at the start, so a stage reached during the fade does not alter it.
    const int stage = currentStage;
    // The picture count is that of the shorter list, so an index below it is valid in both.
    const BackGroundSteps::StageLook look = BackGroundSteps::LookForStage(
        stage, static_cast<int>(widget_bgObjects.size()), static_cast<int>(std::min(bgAList.size(), bgBList.size())));
    // The longest list sets the count, so no decoration is missed; SetAlpha skips the shorter
    // lists.
    const int decoCount = static_cast<int>(std::max({widget_bgObjects.size(), slowBG_A.size(), slowBG_B.size(),
                                                     slowBG_C.size()}));
    // The first stage is set at once, without a fade, which also serves the reset in Init().
    if (look.firstStage) {
        SetAlpha(widgetMainA, 1.0f);
        SetAlpha(widgetMainB, 0.0f);
        ShowPictures(mainTextureA1, mainTextureA2, bgAList, bgBList, 0);
        for (int i = 0; i < decoCount; ++i)
            for (const auto* deco : {&widget_bgObjects, &slowBG_A, &slowBG_B, &slowBG_C}) SetAlpha(*deco, i, i == 0 ? 1.0f : 0.0f);
        look_ = kInvalidRoutine;
        co_return;
    }
    for (int i = 0; i < decoCount; ++i)
        for (const auto* deco : {&widget_bgObjects, &slowBG_A, &slowBG_B, &slowBG_C})
            SetAlpha(*deco, i, i == look.decoOut ? 1.0f : 0.0f);
    // These stay null when the pictures do not change; SetAlpha ignores null panels, so just the
    // decorations fade.
    UIPanel* fadeOut = nullptr;
    UIPanel* fadeIn = nullptr;
    if (look.changePictures) {
        // Odd stages bring the new pictures in on panel A, even ones on panel B.
        fadeIn = look.panelAFadesIn ? widgetMainA : widgetMainB;
        fadeOut = look.panelAFadesIn ? widgetMainB : widgetMainA;
        UITexture* in1 = look.panelAFadesIn ? mainTextureA1 : mainTextureB1;
        UITexture* in2 = look.panelAFadesIn ? mainTextureA2 : mainTextureB2;
        UITexture* out1 = look.panelAFadesIn ? mainTextureB1 : mainTextureA1;
        UITexture* out2 = look.panelAFadesIn ? mainTextureB2 : mainTextureA2;
        // The outgoing panel gets its pictures too, so the fade starts from the right ones
        // whatever the panel showed before.
        ShowPictures(out1, out2, bgAList, bgBList, look.picturesOut);
        ShowPictures(in1, in2, bgAList, bgBList, look.picturesIn);
    }
    for (float elapsed = 0.0f;;) {
        const float t = std::min(1.0f, elapsed / kStageFadeSeconds);
        SetAlpha(fadeOut, 1.0f - t);
        SetAlpha(fadeIn, t);
        SetStageLookAlpha(look.decoOut, look.decoIn, t);
        // Tested after the alphas are set, so a long last frame still ends at exactly t = 1: an
        // elapsed time of 1.02 is cut to 1.
        if (elapsed >= kStageFadeSeconds) break;
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    look_ = kInvalidRoutine;
}
