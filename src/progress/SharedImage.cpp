/*
 * Keeps one picture file in the cache folder and hands it to the share sheet with a text built
 * from a caption, the last score and the store link. Write has to succeed once before Send has a
 * file to share.
 */
#include "progress/SharedImage.h"

#include <filesystem>
#include <system_error>

#include "core/Culture.h"
#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/PixelImage.h"
#include "progress/DataManager.h"
#include "services/GameServiceManager.h"
#include "tables/TableManager.h"

namespace fs = std::filesystem;

namespace SharedImage {

std::string Path() { return (fs::path(Paths::UserCacheDir()) / kFileName).string(); }

bool Write(const PixelImage& image) {
    const fs::path file = Path();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        LOG_ERROR("share: cache folder '{}': {}", file.parent_path().string(), ec.message());
        return false;
    }
    return image.WritePng(file.string());
}

std::string ShareText(const std::string& captionKey) {
    // Before the tables exist the key itself serves as the format.
    const std::string format = TableManager::Exists() ? TableManager::Instance()->GetCaption(captionKey) : captionKey;
    const int32_t score = DataManager::GetData().commonInfo.GetLastScore();
    // A caption "Score {0}" with a last score of 120 gives "Score 120", a space and the link.
    return Culture::FillFormat(format, std::to_string(score)) + " " + GameServiceManager::StoreLink();
}

void Send(const std::string& captionKey) {
    const std::string file = Path();
    std::error_code ec;
    // The error_code overload does not throw; a failed file query counts as a missing file.
    if (!fs::is_regular_file(file, ec)) {
        LOG_ERROR("share: '{}' is missing; nothing to share", file);
        return;
    }
    ShareSheet::Share({file, ShareText(captionKey)});
}

}  // namespace SharedImage
