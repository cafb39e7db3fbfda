#pragma once
// The six aspect classes of the screen: what each one means for the layout (design height, scale,
// background height), how a screen is classified at boot, and fitting the canvas to the class.
#include "core/ResolutionType.h"
#include "engine/Math.h"

class GameManager;

struct ResolutionClassInfo {
    ResolutionType type;
    float designHeight;       // layout units of a 720-wide canvas
    float scaleFactor;        // for autoResize branches
    float backgroundFactor;   // for background heights
};

class ScreenFitting {
public:
    // First matching rule of the aspect (width / height): < 0.47 9:19.5, < 0.49 9:18.5, ≤ 0.5 9:18,
    // < 0.57 9:16, < 0.63 10:16, ≤ 0.75 3:4, else 9:16.
    static ResolutionType Classify(float aspect);
    static ResolutionType Classify(Vec2 pixels) { return pixels.y > 0 ? Classify(pixels.x / pixels.y) : ResolutionType::resolution_9v16; }
    // The class's row; the 9:16 row for a value outside the six.
    static const ResolutionClassInfo& Info(ResolutionType type);
    // 0 for a value outside the six classes, as the screen-height query answers.
    static float DesignHeight(ResolutionType type);

    // CheckResolution of the root manager: classifies the renderer's output and sets
    // `currentResolution`; the canvas becomes 720 × the class's design height.
    static ResolutionType CheckResolution(GameManager& manager);
    // The same for the output alone (no root manager): returns the class, fits the canvas.
    static ResolutionType FitCanvas();

    // Lets templates carry SafeAreaUI, ResolusionChecker, RvSetResolution and SetResolutionItem.
    static void RegisterTemplateComponents();
};
