/*
 * Answers which scale and position a branch has in each aspect class. RvSetResolution calls
 * SetPosition first, which moves the container, then reads ScaleFor and applies the scale to the
 * target itself, so the two may act on different objects.
 */
#include "presentation/SetResolutionItem.h"

#include "engine/GameObject.h"

Vec3 SetResolutionItem::ScaleFor(ResolutionType type) const {
    switch (type) {
        case ResolutionType::resolution_3v4: return v3Scale_3v4;
        case ResolutionType::resolution_10v16: return v3Scale_10v16;
        case ResolutionType::resolution_9v18: return v3Scale_9v18;
        case ResolutionType::resolution_9v18_5: return v3Scale_9v18_5;
        case ResolutionType::resolution_9v19_5: return v3Scale_9v19_5;
        default: return Vec3::One();
    }
}

Vec3 SetResolutionItem::PositionFor(ResolutionType type) const {
    switch (type) {
        case ResolutionType::resolution_9v16: return v3Pos_9v16;
        case ResolutionType::resolution_3v4: return v3Pos_3v4;
        case ResolutionType::resolution_10v16: return v3Pos_10v16;
        case ResolutionType::resolution_9v18: return v3Pos_9v18;
        case ResolutionType::resolution_9v18_5: return v3Pos_9v18_5;
        case ResolutionType::resolution_9v19_5: return v3Pos_9v19_5;
    }
    // Reached only by a value outside the six classes, which gets the zero position.
    return {};
}

void SetResolutionItem::SetPosition(ResolutionType type) {
    // The position is assigned, not added, so fitting again after a change of class does not pile
    // up offsets.
    if (containerTransform && enablePosition) containerTransform->localPosition = PositionFor(type);
}
