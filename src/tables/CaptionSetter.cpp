/*
 * Finds the label once in Awake, then looks the caption up again at each enabling, skipping
 * incomplete set-ups.
 */
#include "tables/CaptionSetter.h"

#include "engine/GameObject.h"
#include "tables/TableManager.h"

void CaptionSetter::Awake() {
    if (findLabel) lb = findLabel(gameObject());
}

void CaptionSetter::OnEnable() {
    Component* label = lb.get();
    if (code.empty() || !label || !setLabelText) return;
    setLabelText(*label, TableManager::Instance()->GetCaption(code));
}
