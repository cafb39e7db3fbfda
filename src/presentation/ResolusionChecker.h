#pragma once
// Moves chosen objects by fixed offsets on the tallest screens (9:19.5) when it is created.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UITemplate.h"

class ResolusionChecker : public Component, public ITemplateBindable {
public:
    std::vector<GameObject*> targetTransform;
    std::vector<Vec3> movePosition;      // one offset per target
    std::vector<std::string> targetNames;  // template names of the targets

    void Awake() override;
    void BindTemplate(TemplateBinder& binder) override;
};
