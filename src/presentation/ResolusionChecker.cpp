/*
 * Shifts each bound target once by its paired offset when the current class is 9:19.5; Awake sees
 * only the targets that BindTemplate has already added.
 */
#include "presentation/ResolusionChecker.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"

void ResolusionChecker::Awake() {
    if (!GameManager::Exists() || GameManager::Instance()->currentResolution != ResolutionType::resolution_9v19_5) return;
    if (targetTransform.empty() || targetTransform.size() != movePosition.size()) return;
    for (size_t i = 0; i < targetTransform.size(); ++i)
        if (targetTransform[i]) targetTransform[i]->localPosition = targetTransform[i]->localPosition + movePosition[i];
}

void ResolusionChecker::BindTemplate(TemplateBinder& binder) {
    // Whatever the binder returns is pushed, even null, so each target keeps the index of its
    // offset.
    for (const std::string& name : targetNames) targetTransform.push_back(binder.Object(name));
}
