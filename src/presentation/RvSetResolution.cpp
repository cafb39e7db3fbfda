/*
 * Applies the current aspect class to the bound targets and the optional background. SetResolution
 * takes the class from GameManager, lets each target's SetResolutionItem place its container, then
 * picks the scale from the item, from this component's own fields or from the ScreenFitting table.
 * The background is sized last, from its original pixels or, without them, from the class's
 * canvas. BindTemplate has to run first, since without targets nothing is fitted, the background
 * included.
 */
#include "presentation/RvSetResolution.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/ui/UISprite.h"
#include "presentation/ScreenFitting.h"
#include "presentation/SetResolutionItem.h"

Vec3 RvSetResolution::GetScaleValue(ResolutionType type) {
    switch (type) {
        case ResolutionType::resolution_3v4:
        case ResolutionType::resolution_10v16:
        case ResolutionType::resolution_9v18_5:
        case ResolutionType::resolution_9v18:
        case ResolutionType::resolution_9v19_5: {
            const float f = ScreenFitting::Info(type).scaleFactor;
            return {f, f, f};
        }
        default: return Vec3::One();
    }
}

// Returns a reference so that autoResize can overwrite the field. SetResolution deals with 9:16
// before calling this, which leaves the default to 9:19.5 and values outside the classes.
Vec3& RvSetResolution::OwnScale(ResolutionType type) {
    switch (type) {
        case ResolutionType::resolution_3v4: return v3Scale_3v4;
        case ResolutionType::resolution_10v16: return v3Scale_10v16;
        case ResolutionType::resolution_9v18: return v3Scale_9v18;
        case ResolutionType::resolution_9v18_5: return v3Scale_9v18_5;
        default: return v3Scale_9v19_5;
    }
}

void RvSetResolution::SetResolution(int /*onlyEditor*/) {
    // Returning before the flag is set means a call made before binding does not use up the single
    // fit of a phone.
    if (targetObject.empty()) return;
    if (isMobilePlatform) {
        if (isAlreadyResize) return;
        isAlreadyResize = true;
    }
    if (!GameManager::Exists()) return;
    const ResolutionType type = GameManager::Instance()->currentResolution;
    for (GameObject* target : targetObject) {
        if (!target) continue;
        auto* item = target->GetComponent<SetResolutionItem>();
        if (item) item->SetPosition(type);
        if (type == ResolutionType::resolution_9v16) {
            target->localScale = Vec3::One();
        } else if (item && item->enableScale) {
            target->localScale = item->ScaleFor(type);
        } else {
            Vec3& own = OwnScale(type);
            // The table's scale replaces the one set for this class, so with autoResize on, a
            // scale from the template has no effect here.
            if (autoResize) own = GetScaleValue(type);
            target->localScale = own;
        }
        target->name = "Rescale_Parent";
    }
    if (!backGroundImage) return;
    const ResolutionClassInfo& info = ScreenFitting::Info(type);
    // Without an original size the sprite covers the whole canvas: in 9:19.5 with a correction of
    // 2 it becomes 722 x 1562.
    if (backGroundImageOriginSize.x == 0.0f || backGroundImageOriginSize.y == 0.0f) {
        backGroundImage->size = {720.0f + correctionValue, info.designHeight + correctionValue};
        return;
    }
    const int originW = static_cast<int>(backGroundImageOriginSize.x);
    const int originH = static_cast<int>(backGroundImageOriginSize.y);
    // Halves go to the even neighbour (the default rounding mode).
    const double h = type == ResolutionType::resolution_9v16
                         ? originH
                         : std::nearbyint(static_cast<double>(originH) * info.backgroundFactor);
    // Only the height follows the class, and the correction is added after rounding. An original
    // of 720 x 1284 in 9:18 gives 1284 * 1.125 = 1444.5, rounded to 1444, so a correction of 2
    // makes it 722 x 1446.
    backGroundImage->size = {static_cast<float>(originW + correctionValue), static_cast<float>(h + correctionValue)};
}

void RvSetResolution::BindTemplate(TemplateBinder& binder) {
    for (const std::string& name : targetNames)
        if (GameObject* o = binder.Object(name)) targetObject.push_back(o);
    if (!backgroundName.empty()) backGroundImage = binder.Get<UISprite>(backgroundName);
}
