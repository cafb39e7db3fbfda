/*
 * Passes a share request to the one installed handler and returns its verdict unchanged; setting a
 * new handler replaces the old, and an empty one restores logging.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/Log.h"

namespace ShareSheet {
namespace {
std::function<bool(const ShareRequest&)>& Handler() {
    static std::function<bool(const ShareRequest&)> h;
    return h;
}
}  // namespace

bool Share(const ShareRequest& request) {
    if (Handler()) return Handler()(request);
    LOG_INFO("share: '{}' with \"{}\" (no share sheet here)", request.imagePath, request.text);
    return false;
}

void SetHandler(std::function<bool(const ShareRequest&)> handler) { Handler() = std::move(handler); }
}  // namespace ShareSheet
