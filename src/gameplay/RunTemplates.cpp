/*
 * Builds the two object trees of a run in code. Each builder creates a root, hangs sprites,
 * triggers and empty markers under it, hides what starts unseen, and stores pointers to the parts
 * in the root's item component. The foothold tree carries one plate per kind and leaves them all
 * inactive, so choosing a kind comes down to switching one on. Its helpers take sprite sizes from
 * the atlas frames and derive plate pivots from those sizes, so the art decides the layout. The
 * foothold is returned inactive, the character active.
 */
#include "gameplay/RunTemplates.h"

#include <array>
#include <string>
#include <vector>

#include "core/KpEnum.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UISprite.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "tables/TableEnums.h"

namespace {
constexpr float kPlankHeight = 40.0f;  // the plank of a plate is its bottom 40 px; its top is the landing point

// A sprite child at its own pixel size; `pivotY` places the sprite's height on the object.
UISprite* Sprite(GameObject* parent, const std::string& name, const std::string& atlas, const std::string& sprite,
                 Vec3 pos, float pivotY, int depth) {
    GameObject* o = GameObject::Create(name, parent);
    o->localPosition = pos;
    auto* s = o->AddComponent<UISprite>();
    s->SetSprite(atlas, sprite);
    s->depth = depth;
    // The frame can only be looked up after the atlas and sprite are set. With no frame the sprite
    // gets a plain plank size, so the pivot and layout sums still work.
    if (const SpriteFrame* f = s->frame()) s->size = {f->rect.w, f->rect.h};
    else s->size = {150.0f, kPlankHeight};
    s->pivot = {0.5f, pivotY};
    return s;
}

// The pivot that puts a plate's plank top on the object's position.
float PlatePivot(Property kind, const UISprite& s) {
    // For these two the landing surface is the top of the picture, so the whole sprite hangs below
    // the object.
    if (kind == Property::plate_spring || kind == Property::plate_trampoline) return 1.0f;  // plate on top
    // A picture 100 high gives 40 / 100 = 0.4: the pivot lies 40 above the bottom edge, exactly at
    // the plank's top, and the other 60 rise above it. A bare plank 40 high gives 1.0. The height
    // test keeps the division from running on zero.
    return s.size.y > 0.0f ? kPlankHeight / s.size.y : 1.0f;
}

// Volume and special trigger go on the plate's own object, not on the root, so they are active
// only while that kind is shown.
void AddTrigger(GameObject* visual, Property kind, Vec2 size, Vec2 center) {
    visual->AddComponent<TriggerVolume>(size, center);
    auto* t = visual->AddComponent<FootholdSpecialTrigger>();
    t->specialType = kind;
}

GameObject* BuildFoothold(GameObject* parent) {
    GameObject* root = GameObject::Create("Item_Foothold", parent);
    root->SetActive(false);  // hidden until a row is placed on it
    root->tag = "Foothold";
    // Centred half a plank down, the volume covers -40 to 0: its upper edge is the landing height.
    root->AddComponent<TriggerVolume>(Vec2{150.0f, kPlankHeight}, Vec2{0.0f, -kPlankHeight * 0.5f});
    GameObject* landing = GameObject::Create("LandingPosition", root);
    GameObject* feet = GameObject::Create("CharacterPosition", root);

    // Indexed by the numeric value of Property, hence one slot more than the last index. The loop
    // below fills each slot.
    std::array<GameObject*, Item_Foothold::kRainbowIndex + 1> kinds{};
    FootholdSpecialTrigger* sign = nullptr;
    FootholdSpecialTrigger* broken = nullptr;
    FootholdSpecialTrigger* fire = nullptr;
    UISprite* timeup = nullptr;
    GameObject* goo = nullptr;
    // With the centre at -10 this covers -30 to 10, so it sticks out 10 above the landing height,
    // where the root's volume ends. It is also 5 narrower on either side.
    const Vec2 plateTrigger{140.0f, kPlankHeight};
    const Vec2 plateCenter{0.0f, -10.0f};
    for (int i = 0; i <= Item_Foothold::kRainbowIndex; ++i) {
        const auto kind = static_cast<Property>(i);
        // The enum name serves as both object name and sprite name, so renaming a Property value
        // also changes which picture is looked up. A value without a name falls back to the plain
        // wood plate.
        const std::string name(kp::EnumName(kind).value_or("plate_wood1"));
        GameObject* visual = nullptr;
        if (kind == Property::plate_brokenwood) {
            // This kind needs an empty parent: intact and broken pictures are siblings under it,
            // so one can be hidden while the other shows and the trigger on the parent stays
            // active.
            visual = GameObject::Create(name, root);
            UISprite* intact = Sprite(visual, "Intact", "Common", name, {}, 1.0f, RunTemplates::kFootholdDepth);
            intact->pivot.y = PlatePivot(kind, *intact);
            // Placed by its bottom edge at -40, the underside of the intact plank, so both
            // pictures stand on the same line when they are swapped.
            UISprite* gone = Sprite(visual, "Broken", "Common", "plate_brokenwood_broken", {0.0f, -kPlankHeight}, 0.0f,
                                    RunTemplates::kFootholdDepth);
            gone->gameObject().SetActive(false);
            AddTrigger(visual, kind, plateTrigger, plateCenter);
            broken = visual->GetComponent<FootholdSpecialTrigger>();
            // Order matters to whoever indexes this list: intact first, broken second.
            broken->valueObjs = {&intact->gameObject(), &gone->gameObject()};
        } else {
            UISprite* plate = Sprite(root, name, "Common", name, {}, 1.0f, RunTemplates::kFootholdDepth);
            plate->pivot.y = PlatePivot(kind, *plate);
            visual = &plate->gameObject();
            switch (kind) {
                case Property::plate_thorn: AddTrigger(visual, kind, plateTrigger, plateCenter); break;
                case Property::plate_fire: {
                    UISprite* big = Sprite(visual, "Flame", "Common", "plate_fire_flame", {-22.0f, 0.0f}, 0.0f,
                                           RunTemplates::kFootholdDepth + 1);
                    UISprite* small = Sprite(visual, "FlameSmall", "Common", "plate_fire_flame_s", {28.0f, 0.0f},
                                             0.0f, RunTemplates::kFootholdDepth + 1);
                    AddTrigger(visual, kind, plateTrigger, plateCenter);
                    fire = visual->GetComponent<FootholdSpecialTrigger>();
                    fire->valueObjs = {&big->gameObject(), &small->gameObject()};
                    break;
                }
                case Property::plate_sign: {
                    UISprite* marker = Sprite(visual, "Marker", "Common", "plate_sign_marker", {0.0f, 40.0f}, 0.0f,
                                              RunTemplates::kFootholdDepth + 1);
                    // Starts hidden; the trigger keeps the pointer in valueObj so that it can be
                    // shown later.
                    marker->gameObject().SetActive(false);
                    AddTrigger(visual, kind, plateTrigger, plateCenter);
                    sign = visual->GetComponent<FootholdSpecialTrigger>();
                    sign->valueObj = &marker->gameObject();
                    break;
                }
                case Property::plate_timeup:
                    AddTrigger(visual, kind, plateTrigger, plateCenter);
                    timeup = plate;
                    break;
                case Property::plate_sticky: {
                    // Pinned by its top edge to the underside of the plank and drawn one step
                    // behind the plate.
                    UISprite* drips = Sprite(visual, "Goo", "Common", "plate_sticky_goo", {0.0f, -kPlankHeight}, 1.0f,
                                             RunTemplates::kFootholdDepth - 1);
                    goo = &drips->gameObject();
                    // Zero height makes the goo invisible although it is active. As the pivot is
                    // at the top, raising the y scale stretches it downwards only.
                    goo->localScale = {1.0f, 0.0f, 1.0f};
                    break;
                }
                default: break;
            }
        }
        // Plates share one position, so two active kinds would overlap. Children such as the
        // flames keep their own active flag and appear together with their plate.
        visual->SetActive(false);
        kinds[i] = visual;
    }
    (void)sign;
    (void)broken;
    (void)fire;
    // Pickups and their taken effects are centred 56 above the landing height, in front of the
    // plates, and start hidden. The returned object is what the component stores.
    auto pickup = [root](const char* name, const char* sprite) {
        UISprite* s = Sprite(root, name, "Common", sprite, {0.0f, 56.0f}, 0.5f, RunTemplates::kPickupDepth);
        s->gameObject().SetActive(false);
        return &s->gameObject();
    };
    // Added after the plates are built, while the root is still inactive, so the fields below are
    // filled before the foothold is first shown.
    auto* f = root->AddComponent<Item_Foothold>();
    f->landingPosition = landing;
    f->characterPosition = feet;
    f->fhPropertyObj = kinds;
    f->coinObj = pickup("Coin", "item_coin");
    f->jetpackObj = pickup("Jetpack", "item_jetpack");
    f->magnetObj = pickup("Magnet", "item_magnet");
    f->appearCoinObj = pickup("AppearCoin", "item_appearcoin");
    f->feverPointObj = pickup("FeverPoint", "item_feverpoint");
    f->getCoinAnimObj = pickup("CoinTaken", "fx_coin_burst_1");
    f->getAppearCoin = pickup("AppearCoinTaken", "fx_sparkle_gold");
    UISprite* dust = Sprite(root, "LandingEffect", "Common", "fx_landing", {0.0f, -kPlankHeight}, 0.0f,
                            RunTemplates::kPickupDepth);
    f->landingEffect = &dust->gameObject();
    f->landingEffect->SetActive(false);
    f->stickyChild = goo;
    f->timeupSprite = timeup;
    return root;
}

GameObject* BuildCharacter(GameObject* parent) {
    GameObject* root = GameObject::Create("Item_Character", parent);
    root->SetActive(false);  // wakes once every part is wired
    root->tag = "Character";
    // Body from the pivot up; the pivot stands 27 below the plank top.
    root->AddComponent<TriggerVolume>(Vec2{70.0f, 120.0f}, Vec2{0.0f, 60.0f});
    GameObject* landing = GameObject::Create("LandingPosition", root);
    GameObject* body = GameObject::Create("CharImg", root);
    // The parts are placed by their bottom edge: 21 up from a pivot 27 below the plank top draws
    // the feet 6 below that top.
    body->localPosition = {0.0f, 21.0f, 0.0f};  // the feet sink a little into the plank
    const std::string atlas = "Character1";
    const int d = RunTemplates::kCharacterDepth;
    auto group = [body](const char* name) { return GameObject::Create(name, body); };
    auto part = [&](GameObject* g, const char* name, const char* sprite, int depth) {
        return Sprite(g, name, atlas, sprite, {}, 0.0f, depth);
    };
    // Makes four layers of one pose, all starting with the same picture and depth, one step in
    // front of the foot sprite. The vector keeps the suffix order, so code that picks a layer by
    // index depends on it.
    auto sets = [&](GameObject* g, const std::string& stem, const char* sprite) {
        std::vector<UISprite*> out;
        for (const char* suffix : {"_M", "_R", "_AP", "_AB"}) out.push_back(part(g, (stem + suffix).c_str(), sprite, d + 1));
        return out;
    };
    GameObject* idle = group("characterAction_Idle");
    GameObject* jumpC = group("characterAction_JumpC");
    GameObject* jumpL = group("characterAction_JumpL");
    GameObject* jumpR = group("characterAction_JumpR");
    GameObject* fallG = group("characterAction_Fall");

    GameObject* magnet = GameObject::Create("MagnetCollider", root);
    magnet->tag = "Magnet_Collider";
    // The same height as the middle of the body volume, so the field is centred on the body rather
    // than on the feet.
    magnet->localPosition = {0.0f, 60.0f, 0.0f};
    magnet->AddComponent<TriggerVolume>(Vec2{400.0f, 400.0f});
    Sprite(magnet, "FxMagnet", "Common", "fx_magnet_field", {}, 0.5f, d - 1);
    magnet->SetActive(false);

    auto* c = root->AddComponent<Item_Character>();
    c->landingPosition = landing;
    c->CharImg = body;
    c->characterAction_Idle = idle;
    c->characterAction_JumpC = jumpC;
    c->characterAction_JumpL = jumpL;
    c->characterAction_JumpR = jumpR;
    c->characterAction_Fall = fallG;
    c->footIdle = part(idle, "footIdle", "A_Foot_Idle", d);
    c->idle1 = part(idle, "idle1", "A_Idle_1", d + 1);
    c->idle2 = part(idle, "idle2", "A_Idle_2", d + 1);
    // Both idle frames share a place and depth, so just one may be active at a time; the first one
    // starts.
    c->idle2->gameObject().SetActive(false);
    c->footJumpC1 = part(jumpC, "footJumpC1", "A_Foot_Jump_C", d);
    c->jump1 = sets(jumpC, "jump1", "A_Jump");
    c->footJumpL = part(jumpL, "footJumpL", "A_Foot_Jump_L", d);
    c->jump2 = sets(jumpL, "jump2", "A_Jump_side");
    c->footJumpR = part(jumpR, "footJumpR", "A_Foot_Jump_R", d);
    c->footJumpR->gameObject().localScale.x = -1.0f;  // drawn facing right; the body's flip turns it back
    c->jump3 = sets(jumpR, "jump3", "A_Jump_side");
    c->footJumpC2 = part(fallG, "footJumpC2", "A_Foot_Jump_C", d);
    c->fall = part(fallG, "fall", "A_Fall", d + 1);
    c->magnetCollider = magnet;
    // The sprite was not kept when it was created, so it is found by name; the two strings have to
    // match.
    c->fxMagnet = magnet->FindChild("FxMagnet");
    // Hangs from its top edge at 10 and is drawn behind the body. The revive effect below goes in
    // front of it, at depth + 2.
    UISprite* flame = Sprite(root, "FxJetpack", "Common", "fx_jetpack_flame_1", {0.0f, 10.0f}, 1.0f, d - 1);
    c->fxJetpack = &flame->gameObject();
    c->fxJetpack->SetActive(false);
    UISprite* revive = Sprite(root, "FxRevive", "Common", "fx_revive", {0.0f, 90.0f}, 0.5f, d + 2);
    c->fxRevive = &revive->gameObject();
    c->fxRevive->SetActive(false);
    root->SetActive(true);
    return root;
}
}  // namespace

// Hands over only the builder functions; no object is created here. It has to run before either
// path is requested.
void RunTemplates::Register() {
    Resources::RegisterTemplate("Prefabs/Item_Foothold", BuildFoothold);
    Resources::RegisterTemplate("Prefabs/Item_Character", BuildCharacter);
}
