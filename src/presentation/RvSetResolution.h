#pragma once
// Fits chosen branches of a screen to the aspect class: each target gets the class's scale (its
// own SetResolutionItem's, else this component's, else the table's with autoResize) and, through
// its item, a per-class position; an optional background sprite gets the class's size.
#include <vector>

#include "core/ResolutionType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UITemplate.h"

class UISprite;

class RvSetResolution : public Component, public ITemplateBindable {
public:
    std::vector<GameObject*> targetObject;
    UISprite* backGroundImage = nullptr;
    Vec2 backGroundImageOriginSize{};   // pixels; a zero side means "not set"
    Vec3 v3Scale_3v4 = Vec3::One();
    Vec3 v3Scale_10v16 = Vec3::One();
    Vec3 v3Scale_9v18 = Vec3::One();
    Vec3 v3Scale_9v18_5 = Vec3::One();
    Vec3 v3Scale_9v19_5 = Vec3::One();
    bool autoResize = false;
    int correctionValue = 0;            // pixels added to the background's width and height
    bool isAlreadyResize = false;

    // Phones fit once; the desktop fits again on every call (its window can change shape).
    static inline bool isMobilePlatform = false;

    void SetResolution(int onlyEditor);
    // The table's scale on all axes for classes 1–5, (1, 1, 1) otherwise.
    static Vec3 GetScaleValue(ResolutionType type);

    // Template names of the targets and the background, resolved when the screen is built.
    std::vector<std::string> targetNames;
    std::string backgroundName;
    void BindTemplate(TemplateBinder& binder) override;

private:
    Vec3& OwnScale(ResolutionType type);
};
