#pragma once
// The screen's aspect class, chosen once at boot from the UI camera's width / height.
enum class ResolutionType {
    resolution_9v16 = 0,
    resolution_3v4 = 1,
    resolution_10v16 = 2,
    resolution_9v18_5 = 3,
    resolution_9v18 = 4,
    resolution_9v19_5 = 5,
};
