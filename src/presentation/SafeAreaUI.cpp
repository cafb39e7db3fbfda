/*
 * Turns the safe area into anchor fractions of the canvas and has the object's UIAnchor lay itself
 * out again; without a UIAnchor nothing happens.
 */
#include "presentation/SafeAreaUI.h"

#include "engine/GameObject.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIScreen.h"

void SafeAreaUI::Start() { Apply(); }

void SafeAreaUI::Apply() {
    auto* anchor = gameObject().GetComponent<UIAnchor>();
    if (!anchor) return;
    const Vec2 screen = UIScreen::CanvasSize();
    // Both sides are divisors below.
    if (screen.x <= 0 || screen.y <= 0) return;
    const Rect safe = UIScreen::SafeAreaCanvas();
    // The safe area comes top-down; anchors count from the bottom.
    const float bottom = screen.y - (safe.y + safe.h);
    anchor->container = UIAnchor::Container::Screen;
    anchor->useAnchorRect = true;
    // On a 720 x 1560 canvas with a safe area at y 60 and 1460 high, bottom is 40, so the anchors
    // run from 40 / 1560 to 1500 / 1560.
    anchor->anchorMin = {safe.x / screen.x, bottom / screen.y};
    anchor->anchorMax = {(safe.x + safe.w) / screen.x, (bottom + safe.h) / screen.y};
    anchor->Apply();
}
