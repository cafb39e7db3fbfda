/*
 * Bridges the game to the browser through small pieces of inline JavaScript that call the page's
 * own script or standard web APIs. Strings and buffers cross as addresses in the module's memory,
 * so the script must copy them before the C++ call returns. Storage mounting and sharing finish
 * later on the browser's side, while the remaining questions are answered at once.
 */
#include "engine/platform/web/BrowserPlatform.h"

#include <emscripten.h>

#include "engine/Log.h"
#include "engine/platform/FileText.h"
#include "engine/platform/ShareSheet.h"

namespace BrowserPlatform {

// The callback crosses as a function pointer and is called with the signature 'v', so it must take
// no arguments and return nothing. The path is turned into a script string before the call that
// can outlast it.
void MountStorage(const std::string& dir, void (*ready)()) {
    // The script half is storage.js, linked before the game's module.
    EM_ASM({ Module.skyhopStorage.mount(UTF8ToString($0), function() { dynCall('v', $1, []); }); }, dir.c_str(), ready);
}

void FlushStorage() {
    if (!EM_ASM_INT({ return Module.skyhopStorage.store() ? 1 : 0; }))
        LOG_WARN("storage: IndexedDB is not open; this session's changes are not kept");
}

bool Share(const ShareRequest& request) {
    const auto bytes = ReadFileText(request.imagePath);
    if (!bytes) {
        LOG_ERROR("share: '{}' cannot be read; nothing to share", request.imagePath);
        return false;
    }
    // The slice copies the picture out of the heap, because the buffer is freed when this function
    // returns while the share may still be running.
    EM_ASM(
        {
            const data = HEAPU8.slice($0, $0 + $1);
            const text = UTF8ToString($2);
            const file = new File([data], 'skyhop.png', {type: 'image/png'});
            const download = function() {
                const a = document.createElement('a');
                a.href = URL.createObjectURL(file);
                a.download = 'skyhop.png';
                document.body.appendChild(a);
                a.click();
                // The object URL is kept for a second so that the download has time to start.
                setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
            };
            if (navigator.canShare && navigator.canShare({files: [file]})) {
                navigator.share({files: [file], text: text}).catch(function(e) {
                    // AbortError means the player dismissed the share sheet, so no download is
                    // forced on them; other failures fall back to one.
                    if (e.name !== 'AbortError') download();
                });
            } else {
                download();
            }
        },
        bytes->data(), bytes->size(), request.text.c_str());
    LOG_INFO("share: '{}' handed to the browser", request.imagePath);
    // True means only that the browser was asked; how the share ended is not reported back.
    return true;
}

std::optional<Rect> SafeArea(Vec2 canvas) {
    // Insets as fractions of the canvas's size on the page: top, right, bottom, left.
    double f[4] = {};
    // A page without the inset hook, or a value that is not a number, counts as zero.
    for (int k = 0; k < 4; ++k)
        f[k] = EM_ASM_DOUBLE({ return Module.skyhopInsets ? Module.skyhopInsets()[$0] || 0 : 0; }, k);
    if (f[0] <= 0 && f[1] <= 0 && f[2] <= 0 && f[3] <= 0) return std::nullopt;
    const float left = static_cast<float>(f[3]) * canvas.x, top = static_cast<float>(f[0]) * canvas.y;
    // On a 720 by 1280 canvas with insets of 0.05 at the top and 0.025 at the bottom, the area
    // starts at y 64 and is 1184 high.
    return Rect{left, top, canvas.x * static_cast<float>(1.0 - f[1] - f[3]),
                canvas.y * static_cast<float>(1.0 - f[0] - f[2])};
}

// The browser's flag tells of a network connection, not whether a given server answers.
bool Online() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

}  // namespace BrowserPlatform
