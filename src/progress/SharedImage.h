#pragma once
// What both share routines have in common: the one picture a share hands over
// ("shared_img.png" in the user's cache folder, replaced by every share) and the text with it.
#include <string>

struct PixelImage;

namespace SharedImage {
inline constexpr const char* kFileName = "shared_img.png";

// The file's absolute path.
std::string Path();
// Writes the picture as the shared file, creating the folder; false (logged) on failure, and an
// earlier file is then left whole.
bool Write(const PixelImage& image);
// The caption `captionKey` as a format with {0} = the progress record's last score, then a space
// and the store page's link.
std::string ShareText(const std::string& captionKey);
// Hands the shared file and the text of `captionKey` to the share sheet; a missing file is
// logged and nothing is shared.
void Send(const std::string& captionKey);
}  // namespace SharedImage
