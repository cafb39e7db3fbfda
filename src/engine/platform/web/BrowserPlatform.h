#pragma once
// The browser's parts of the platform, for the web build's main: lasting storage, sharing, the
// page's safe area and connection state. The page's script (web/index.html) holds the other half.
#include <optional>
#include <string>

#include "engine/Math.h"

struct ShareRequest;

namespace BrowserPlatform {
// Mounts the lasting store (IndexedDB) at `dir` and reads it in; `ready` runs once it is there.
void MountStorage(const std::string& dir, void (*ready)());
// Copies what changed in the data folder to IndexedDB, all of it issued before this returns (so a
// page going away keeps it).
void FlushStorage();
// The Web Share API with the picture and the text, else a download of the picture.
bool Share(const ShareRequest& request);
// The page's safe area in canvas units for a canvas of `canvas` units; nullopt without insets.
std::optional<Rect> SafeArea(Vec2 canvas);
bool Online();
}  // namespace BrowserPlatform
