#pragma once
// A fixed pool of flying pickup effects made from one template: numbered from 1, parked and
// hidden until Start shows the first hidden one at a position.
#include <string>
#include <vector>

#include "engine/Math.h"

class GameObject;
class InGameEffect_Homing;

class HomingEffectPool {
public:
    static constexpr Vec3 kParked{2000.0f, 0.0f, 0.0f};

    // Creates `count` effects from the template under `parent`, named with `nameFormat` ("{}"
    // takes the number). Later calls do nothing.
    void Create(const std::string& templateName, const std::string& nameFormat, int count, GameObject* parent);
    bool created() const { return created_; }
    // Shows the first hidden effect at the local position; false when every effect is in use.
    bool Start(Vec3 localPosition);
    // Hides every effect (a new run).
    void HideAll();
    int ActiveCount() const;
    const std::vector<GameObject*>& objects() const { return objects_; }

private:
    std::vector<GameObject*> objects_;
    bool created_ = false;
};

// Registers the templates "Prefabs/InGameEffect_Homing_Coin" and "Prefabs/InGameEffect_Homing_FeverCoin".
void RegisterHomingEffectTemplates();
