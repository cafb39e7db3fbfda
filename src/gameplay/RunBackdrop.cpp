/*
 * Builds the scenery of a run in code and hands the pieces to the background manager and the fever
 * controller. Build creates the layers in turn: fixed stage pictures, slow far tiles, the
 * playfield with its near tiles and stage banner, the fever overlay with its coin pool, and the
 * loading screen. Each drawn layer is a panel with its own depth, and the fixed, far, playfield
 * and fever layers each have a camera. The banner, the overlay, the coins and the loading screen
 * start switched off.
 */
#include "gameplay/RunBackdrop.h"

#include <algorithm>
#include <spdlog/fmt/fmt.h>
#include <string>

#include "engine/GameObject.h"
#include "engine/TriggerVolume.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/BackGroundSteps.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/Item_FeverCoin.h"
#include "gameplay/StageBannerTrigger.h"

namespace {
constexpr int kStages = 12;                  // stage pictures and decorations in the content
constexpr float kPictureMargin = 160.0f;     // the sky is drawn a little larger than the screen
constexpr float kBannerRibbonOffset = 120.0f;  // the ribbon sits this far below the picture's centre
constexpr float kBannerLowerTrigger = -700.0f;  // the stage look changes when the ribbon is near the top
constexpr float kBannerUpperTrigger = 200.0f;   // the banner closes once it is off the bottom

Camera* MakeCamera(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent)->AddComponent<Camera>();
}

// Panels nested under a layer's root are given a null camera; the camera is set on the root panel.
UIPanel* MakePanel(const char* name, GameObject* parent, int depth, Camera* camera) {
    GameObject* o = GameObject::Create(name, parent);
    auto* p = o->AddComponent<UIPanel>();
    p->depth = depth;
    p->camera = camera;
    return p;
}

UITexture* MakePicture(const std::string& name, GameObject* parent, const std::string& path, float scale) {
    auto* t = GameObject::Create(name, parent)->AddComponent<UITexture>();
    t->SetTexture(path);
    // Pictures are sized from a 720 by 1280 base, so a scale of 1.125 gives 810 by 1440.
    t->size = {720.0f * scale, 1280.0f * scale};
    return t;
}

// Stage 3 with layer 'a' gives textures/bg_stage_3_a.png; stages count from 1, as the loops that
// call this do.
std::string StagePicture(int stage, char layer) { return fmt::format("textures/bg_stage_{}_{}.png", stage, layer); }

void BuildFixedLayer(BackGroundManager& m, float cover) {
    Camera* fixed = MakeCamera("FixedCamera", nullptr);
    m.fixedCamera = &fixed->gameObject();
    UIPanel* root = MakePanel("FixedLayer", nullptr, RunBackdrop::kFixedDepth, fixed);
    m.widgetMainA = MakePanel("MainA", &root->gameObject(), RunBackdrop::kFixedDepth, nullptr);
    m.widgetMainB = MakePanel("MainB", &root->gameObject(), RunBackdrop::kFixedDepth + 1, nullptr);
    for (int s = 1; s <= kStages; ++s) {
        // Stage s ends up at index s - 1 in both lists. They must be filled before the pictures
        // below, which read element 0.
        m.bgAList.push_back(StagePicture(s, 'a'));
        m.bgBList.push_back(StagePicture(s, 'b'));
    }
    m.mainTextureA1 = MakePicture("A1", &m.widgetMainA->gameObject(), m.bgAList[0], cover);
    m.mainTextureA2 = MakePicture("A2", &m.widgetMainA->gameObject(), m.bgBList[0], cover);
    // The second pair starts on the same stage 1 pictures as the first, one panel depth higher, so
    // both sets hold a valid look from the start.
    m.mainTextureB1 = MakePicture("B1", &m.widgetMainB->gameObject(), m.bgAList[0], cover);
    m.mainTextureB2 = MakePicture("B2", &m.widgetMainB->gameObject(), m.bgBList[0], cover);
    // Within each pair the picture from the b list gets the higher depth than the one from the a
    // list.
    m.mainTextureA2->depth = m.mainTextureB2->depth = 1;
    UIPanel* deco = MakePanel("Decorations", &root->gameObject(), RunBackdrop::kFixedDepth + 2, nullptr);
    for (int s = 1; s <= kStages; ++s) {
        UITexture* t = MakePicture(fmt::format("Deco_{}", s), &deco->gameObject(),
                                   fmt::format("textures/bg_deco_{}.png", s), cover);
        // Added in stage order, so the decoration of stage s is at index s - 1, like the pictures.
        m.widget_bgObjects.push_back(t);
    }
}

// Three seamless tiles stacked from the view centre up; the manager recycles them.
std::vector<GameObject*> MakeTiles(GameObject* parent, const char* picture) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 3; ++i) {
        UITexture* t = MakePicture(fmt::format("Tile_{}", i), parent, picture, 1.0f);
        // Tiles sit at 0, 1 and 2 tile heights. They use scale 1 and not the cover factor, since
        // enlarged pictures would no longer match this spacing.
        t->gameObject().localPosition = {0.0f, i * BackGroundSteps::kTileHeight, 0.0f};
        tiles.push_back(&t->gameObject());
    }
    return tiles;
}

GameObject* BuildBanner(GameObject* playfield) {
    GameObject* banner = GameObject::Create("NextRound", playfield);
    // The ribbon and both triggers are children of the banner, so they keep their spacing when it
    // moves and go on and off with it.
    MakePicture("Ribbon", banner, "textures/stage_banner.png", 1.0f)->gameObject().localPosition = {
        0.0f, kBannerRibbonOffset, 0.0f};
    const std::pair<float, GameEventType> triggers[] = {{kBannerLowerTrigger, GameEventType::ChangeBackGround},
                                                        {kBannerUpperTrigger, GameEventType::CloseNextRound}};
    // One loop builds both triggers; the event picks the object's name and is also what the
    // trigger carries. They sit 900 units apart, at -700 and 200 from the banner's origin.
    for (const auto& [y, event] : triggers) {
        GameObject* t = GameObject::Create(event == GameEventType::ChangeBackGround ? "LowerTrigger" : "UpperTrigger",
                                           banner);
        t->tag = "NextRoundTrigger";
        t->localPosition = {0.0f, y, 0.0f};
        t->AddComponent<TriggerVolume>(Vec2{720.0f, 20.0f});
        t->AddComponent<StageBannerTrigger>()->eventType = event;
    }
    // Switched off only after its children are in place; it is reached later through nextRoundObj.
    banner->SetActive(false);
    return banner;
}

void BuildFeverLayer(BackGroundManager& m, FeverCoinController& fever, GameObject* playfield, float cover) {
    Camera* camera = MakeCamera("FeverFixedCamera", nullptr);
    m.feverFixedCamera = &camera->gameObject();
    UIPanel* layer = MakePanel("FeverLayer", nullptr, RunBackdrop::kFeverDepth, camera);
    // The overlay belongs to the fixed fever layer and is enlarged to cover the screen, while the
    // coins below hang under the playfield and share its coordinates.
    UITexture* overlay = MakePicture("FeverOverlay", &layer->gameObject(), "textures/fever_overlay.png", cover);
    fever.BlindObject = &overlay->gameObject();
    fever.BlindObject->SetActive(false);

    GameObject* pool = GameObject::Create("FeverCoins", playfield);
    // All the coins are made up front and reused, so kFeverCoinCount limits how many this pool can
    // show at once.
    for (int i = 0; i < RunBackdrop::kFeverCoinCount; ++i) {
        GameObject* o = GameObject::Create(fmt::format("FeverCoin_{}", i), pool);
        auto* picture = GameObject::Create("Coin", o)->AddComponent<UISprite>();
        picture->spriteName = "item_fevercoin";
        picture->size = {48.0f, 48.0f};
        picture->depth = 30;
        auto* burst = GameObject::Create("Burst", o)->AddComponent<UISprite>();
        burst->spriteName = "fx_coin_burst_1";
        burst->size = {96.0f, 96.0f};
        // One above the coin's depth of 30, which puts the burst in front of the picture.
        burst->depth = 31;
        // The contact area is a little larger than the 48 unit picture.
        o->AddComponent<TriggerVolume>(Vec2{56.0f, 56.0f});
        auto* coin = o->AddComponent<Item_FeverCoin>();
        // Item_FeverCoin switches these two objects separately on a catch: the picture goes at
        // once and the burst stays briefly.
        coin->coinImage = &picture->gameObject();
        coin->GetEffectObj = &burst->gameObject();
        coin->GetEffectObj->SetActive(false);
        // An inactive coin is one waiting in the pool; Item_FeverCoin::InitData activates it at
        // launch.
        o->SetActive(false);
        fever.FeverCoinObjs.push_back(coin);
    }
}

GameObject* BuildLoading() {
    UIPanel* layer = MakePanel("Loading", nullptr, RunBackdrop::kLoadingDepth, nullptr);
    auto* dim = GameObject::Create("Dim", &layer->gameObject())->AddComponent<UISprite>();
    dim->spriteName = "black";
    dim->color.a = 0.5f;
    // Far larger than the 720 by 1280 base, so the half-transparent black reaches past the edges
    // on tall or wide screens.
    dim->size = {4000.0f, 4000.0f};
    auto* spinner = GameObject::Create("Spinner", &layer->gameObject())->AddComponent<UISprite>();
    spinner->spriteName = "loading_spinner";
    spinner->size = {96.0f, 96.0f};
    // Keeps the spinner in front of the dimming sprite, whose depth is left at its default.
    spinner->depth = 1;
    layer->gameObject().SetActive(false);
    return &layer->gameObject();
}
}  // namespace

// Meant to run once for a given manager and controller: it appends to their lists, so a second
// call would add a second set of pictures and coins. m.movingCamera must already be set, as it is
// used without a test.
void RunBackdrop::Build(BackGroundManager& m, FeverCoinController& fever, GameObject* playfield) {
    const float canvasH = std::max(1280.0f, UIScreen::CanvasSize().y);
    // Makes a cover picture exactly 160 units taller than the canvas. A canvas of 1280 or less
    // gives 1440 / 1280 = 1.125; one of 1600 gives 1760 / 1280 = 1.375, a height of 1760.
    const float cover = (canvasH + kPictureMargin) / 1280.0f;
    BuildFixedLayer(m, cover);

    Camera* slow = MakeCamera("SlowMovingCamera", nullptr);
    m.slowMovingCamera = &slow->gameObject();
    m.slowBottomGuidePosition = GameObject::Create("SlowBottomGuide", m.slowMovingCamera);
    // As a child of the camera the guide moves with it, staying half a tile height below its
    // centre.
    m.slowBottomGuidePosition->localPosition = {0.0f, -BackGroundSteps::kTileHeight * 0.5f, 0.0f};
    UIPanel* far = MakePanel("FarLayer", nullptr, kFarDepth, slow);
    m.slowBackgroundObjs = MakeTiles(&far->gameObject(), "textures/bg_tile_far.png");

    // The playfield and everything under it is drawn through the moving camera.
    Camera* moving = m.movingCamera->GetComponent<Camera>();
    // The moving camera object comes from outside, so a Camera it already has is kept and one is
    // added only if needed.
    if (!moving) moving = m.movingCamera->AddComponent<Camera>();
    auto* playPanel = playfield->AddComponent<UIPanel>();
    playPanel->depth = kPlayfieldDepth;
    playPanel->camera = moving;
    // Nested in the playfield with no camera of its own, so the near tiles move with the footholds
    // and not with the slow layer.
    UIPanel* near = MakePanel("NearLayer", playfield, kNearDepth, nullptr);
    m.backgroundObjs = MakeTiles(&near->gameObject(), "textures/bg_tile_near.png");
    m.bottomGuidePosition = GameObject::Create("BottomGuide", m.movingCamera);
    m.bottomGuidePosition->localPosition = {0.0f, -BackGroundSteps::kTileHeight * 0.5f, 0.0f};
    m.moveCameraTopAnchor = GameObject::Create("TopAnchor", m.movingCamera);
    // Together with the bottom guide this marks a span one tile height tall, centred on the moving
    // camera.
    m.moveCameraTopAnchor->localPosition = {0.0f, BackGroundSteps::kTileHeight * 0.5f, 0.0f};
    // Homing effects get a parent inside the playfield, so their positions are in the playfield's
    // coordinates.
    m.homingParents = GameObject::Create("HomingEffects", playfield);
    m.nextRoundObj = BuildBanner(playfield);

    BuildFeverLayer(m, fever, playfield, cover);
    m.LoadingObj = BuildLoading();
}
