/*
 * Builds a set of hidden effect objects once and lends them out, with the active flag as the only
 * mark of use. Start activates a free object, which makes the effect begin its flight, and the
 * effect returns itself to the pool by deactivating when it lands. The templates registered at the
 * end must be known before Create asks for them by name.
 */
#include "gameplay/HomingEffectPool.h"

#include <spdlog/fmt/fmt.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UISprite.h"
#include "gameplay/InGameEffect_HomingCoin.h"
#include "gameplay/InGameEffect_Homing_FeverCoin.h"

void HomingEffectPool::Create(const std::string& templateName, const std::string& nameFormat, int count,
                              GameObject* parent) {
    if (created_) return;
    // Set before the loop, so a missing template also counts as created and is not tried again.
    created_ = true;
    objects_.reserve(count);
    for (int i = 1; i <= count; ++i) {
        GameObject* o = Resources::Instantiate(templateName, parent);
        if (!o) {
            LOG_ERROR("run: homing effect template '{}' is missing; the pool stays empty", templateName);
            return;
        }
        if (auto* effect = o->GetComponent<InGameEffect_Homing>()) effect->Init(i);
        o->localPosition = kParked;
        o->name = fmt::format(fmt::runtime(nameFormat), i);
        o->SetActive(false);
        objects_.push_back(o);
    }
}

bool HomingEffectPool::Start(Vec3 localPosition) {
    for (GameObject* o : objects_) {
        if (o->activeSelf()) continue;
        // The position must be set before activation, because the flight takes its starting point
        // from it.
        o->localPosition = localPosition;
        o->SetActive(true);
        return true;
    }
    return false;
}

void HomingEffectPool::HideAll() {
    // Deactivation stops a flight midway, so a coin hidden here reports no arrival.
    for (GameObject* o : objects_) o->SetActive(false);
}

int HomingEffectPool::ActiveCount() const {
    int n = 0;
    for (const GameObject* o : objects_) n += o->activeSelf();
    return n;
}

namespace {
template <typename Effect>
GameObject* MakeEffect(GameObject* parent, const char* name, const char* sprite, float size) {
    GameObject* o = GameObject::Create(name, parent);
    // Hidden before the effect component is added, so that building the object does not start a
    // flight.
    o->SetActive(false);  // a pool shows it when it flies
    auto* picture = o->AddComponent<UISprite>();
    picture->spriteName = sprite;
    picture->size = {size, size};
    picture->depth = 40;  // above the footholds and the character
    o->AddComponent<Effect>();
    return o;
}
}  // namespace

void RegisterHomingEffectTemplates() {
    Resources::RegisterTemplate("Prefabs/InGameEffect_Homing_Coin", [](GameObject* parent) {
        return MakeEffect<InGameEffect_HomingCoin>(parent, "InGameEffect_Homing_Coin", "item_homingcoin", 44.0f);
    });
    Resources::RegisterTemplate("Prefabs/InGameEffect_Homing_FeverCoin", [](GameObject* parent) {
        return MakeEffect<InGameEffect_Homing_FeverCoin>(parent, "InGameEffect_Homing_FeverCoin",
                                                         "item_homingfevercoin", 40.0f);
    });
}
