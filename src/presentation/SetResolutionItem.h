#pragma once
// Per-class scale and position of one branch fitted by RvSetResolution.
#include <string>

#include "core/ResolutionType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UITemplate.h"

class SetResolutionItem : public Component, public ITemplateBindable {
public:
    GameObject* containerTransform = nullptr;  // what SetPosition moves
    bool enableScale = true;
    bool enablePosition = true;
    Vec3 v3Scale_3v4 = Vec3::One();
    Vec3 v3Scale_10v16 = Vec3::One();
    Vec3 v3Scale_9v18 = Vec3::One();
    Vec3 v3Scale_9v18_5 = Vec3::One();
    Vec3 v3Scale_9v19_5 = Vec3::One();
    Vec3 v3Pos_9v16{};
    Vec3 v3Pos_3v4{};
    Vec3 v3Pos_10v16{};
    Vec3 v3Pos_9v18{};
    Vec3 v3Pos_9v18_5{};
    Vec3 v3Pos_9v19_5{};

    void SetPosition(ResolutionType type);
    // The item's scale for a class; (1, 1, 1) for 9:16.
    Vec3 ScaleFor(ResolutionType type) const;
    Vec3 PositionFor(ResolutionType type) const;

    std::string containerName;  // template name of the container; empty: this object
    void BindTemplate(TemplateBinder& binder) override {
        containerTransform = containerName.empty() ? &gameObject() : binder.Object(containerName);
    }
};
