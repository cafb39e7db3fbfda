#include "engine/platform/web/BrowserPlatform.h"

#include <emscripten.h>

#include "engine/Log.h"
#include "engine/platform/FileText.h"
#include "engine/platform/ShareSheet.h"

namespace BrowserPlatform {

void MountStorage(const std::string& dir, void (*ready)()) {
    EM_ASM(
        {
            const dir = UTF8ToString($0);
            const ready = $1;
            try { FS.mkdir(dir); } catch (e) {}
            FS.mount(IDBFS, {}, dir);
            FS.syncfs(true, function(err) {
                if (err) console.warn('storage: could not read the saved store', err);
                Module.skyhopSync = ({busy: false, again: false});  // parentheses: the macro splits at bare commas
                Module.skyhopFlush = function() {
                    const s = Module.skyhopSync;
                    if (s.busy) { s.again = true; return; }
                    s.busy = true;
                    FS.syncfs(false, function(e) {
                        if (e) console.warn('storage: could not save', e);
                        s.busy = false;
                        if (s.again) { s.again = false; Module.skyhopFlush(); }
                    });
                };
                dynCall('v', ready, []);
            });
        },
        dir.c_str(), ready);
}

void FlushStorage() {
    EM_ASM({ if (Module.skyhopFlush) Module.skyhopFlush(); });
}

bool Share(const ShareRequest& request) {
    const auto bytes = ReadFileText(request.imagePath);
    if (!bytes) {
        LOG_ERROR("share: '{}' cannot be read; nothing to share", request.imagePath);
        return false;
    }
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
                setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
            };
            if (navigator.canShare && navigator.canShare({files: [file]})) {
                navigator.share({files: [file], text: text}).catch(function(e) {
                    if (e.name !== 'AbortError') download();
                });
            } else {
                download();
            }
        },
        bytes->data(), bytes->size(), request.text.c_str());
    LOG_INFO("share: '{}' handed to the browser", request.imagePath);
    return true;
}

std::optional<Rect> SafeArea(Vec2 canvas) {
    // Insets as fractions of the canvas's size on the page: top, right, bottom, left.
    double f[4] = {};
    for (int k = 0; k < 4; ++k)
        f[k] = EM_ASM_DOUBLE({ return Module.skyhopInsets ? Module.skyhopInsets()[$0] || 0 : 0; }, k);
    if (f[0] <= 0 && f[1] <= 0 && f[2] <= 0 && f[3] <= 0) return std::nullopt;
    const float left = static_cast<float>(f[3]) * canvas.x, top = static_cast<float>(f[0]) * canvas.y;
    return Rect{left, top, canvas.x * static_cast<float>(1.0 - f[1] - f[3]),
                canvas.y * static_cast<float>(1.0 - f[0] - f[2])};
}

bool Online() { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

}  // namespace BrowserPlatform
