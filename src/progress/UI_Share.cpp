/*
 * Shows an image and its text and lets the player copy, save or open them. Present keeps the
 * request in a static field, which OnEnable and Refresh read, so a sheet already on screen can be
 * switched to a new request in place. Saving goes through SaveCopy, which picks a free file name,
 * and the resulting path is kept in savedPath_ so that OpenImage prefers the copy. File operations
 * here report through error codes, which end in a log line and a toast.
 */
#include "progress/UI_Share.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Paths.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"

namespace fs = std::filesystem;

namespace {
constexpr int kMaxSaveNames = 10000;  // "skyhop_share_1.png" … before giving up

// "~/Pictures/x.png" for a path under the home folder: shorter to read in a toast.
std::string ForPeople(const std::string& path) {
    // With HOME at "/home/me", "/home/me/Pictures/x.png" becomes "~/Pictures/x.png". A path
    // outside it, such as "/tmp/x.png", comes out relative as "../../tmp/x.png"; the leading ".."
    // is the sign to return it unshortened. The same happens when HOME is unset or empty, or no
    // relative path can be formed.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    const fs::path rel = fs::path(path).lexically_relative(home);
    if (rel.empty() || *rel.begin() == "..") return path;
    return (fs::path("~") / rel).string();
}
}  // namespace

bool UI_Share::Present(const ShareRequest& request) {
    // Stored first, because both the Refresh call below and the OnEnable of a new sheet read it.
    request_ = request;
    // A second share while the sheet is up (a quick double press) shows the new one in place.
    if (UI_Share* shown = World::Get().FindObjectOfType<UI_Share>()) {
        shown->Refresh();
        return true;
    }
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Share);
    return true;
}

void UI_Share::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    textLabel = binder.Get<UILabel>("TextLabel");
    imageTexture = binder.Get<UITexture>("ImageTexture");
    copyButton = binder.Get<UIButton>("CopyButton");
    saveButton = binder.Get<UIButton>("SaveButton");
    openButton = binder.Get<UIButton>("OpenButton");
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_Share::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    // Over the results (107) and the settings, under the toasts (109) that its actions raise.
    if (mPanel) mPanel->depth = static_cast<int>(PrefabName::UI_AlertMessage) - 1;
    OnClick(copyButton, [this] {
        PlaySound("SFX_1");
        CopyText();
    });
    OnClick(saveButton, [this] {
        PlaySound("SFX_1");
        SaveImage();
    });
    OnClick(openButton, [this] {
        PlaySound("SFX_1");
        OpenImage();
    });
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_Share);
    });
}

void UI_Share::OnEnable() { Refresh(); }

void UI_Share::Refresh() {
    // The earlier copy belongs to the previous request; keeping its path would make OpenImage open
    // the wrong picture.
    savedPath_.clear();
    SetCaption(titleLabel, kTitleCaption);
    KpUtil::SetText(textLabel, request_.text);
    ShowImage();
}

void UI_Share::ShowImage() {
    if (!imageTexture) return;
    // Loaded afresh every time: the file is replaced by each share, so no cache may keep it.
    std::shared_ptr<Texture> texture;
    std::error_code ec;
    if (!request_.imagePath.empty() && fs::is_regular_file(request_.imagePath, ec))
        texture = Engine::Get().renderer().LoadTexture(request_.imagePath);
    if (!texture) LOG_WARN("share: image '{}' could not be shown", request_.imagePath);
    imageTexture->SetTexture(texture);
    imageTexture->texturePath.clear();
    if (texture && texture->width > 0 && texture->height > 0) {
        // The smaller ratio fits both sides and keeps the proportions. A 1080 x 1920 image gives
        // min(420 / 1080, 560 / 1920) = 0.2917, so it is shown at 315 x 560. A small image is
        // enlarged the same way: 210 x 280 gets k = 2.
        const float k = std::min(kImageBox.x / texture->width, kImageBox.y / texture->height);
        imageTexture->size = {texture->width * k, texture->height * k};
    } else {
        imageTexture->size = kImageBox;
    }
}

void UI_Share::CopyText() { Toast(Clipboard::SetText(request_.text) ? kCopiedCaption : kNotCopiedCaption); }

std::optional<std::string> UI_Share::SaveCopy(const std::string& source, const std::string& folder) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        LOG_ERROR("share: '{}' is missing; not saved", source);
        return std::nullopt;
    }
    fs::create_directories(folder, ec);
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    if (ec) {
        LOG_ERROR("share: pictures folder '{}': {}", folder, ec.message());
        return std::nullopt;
    }
    for (int n = 1; n <= kMaxSaveNames; ++n) {
        const fs::path target = fs::path(folder) / ("skyhop_share_" + std::to_string(n) + ".png");
        if (fs::exists(target, ec)) continue;
        // skip_existing: a file that appeared meanwhile is kept, and the next name is tried.
        if (fs::copy_file(source, target, fs::copy_options::skip_existing, ec)) return target.string();
        // A false result without an error means the name was taken between the check and the copy,
        // so the loop goes on. A real error, such as a full disk, would meet the next names too,
        // so the search ends here.
        if (ec) {
            LOG_ERROR("share: saving '{}': {}", target.string(), ec.message());
            return std::nullopt;
        }
    }
    LOG_ERROR("share: every name in '{}' is taken; not saved", folder);
    return std::nullopt;
}

std::optional<std::string> UI_Share::SaveImage() {
    std::optional<std::string> saved = SaveCopy(request_.imagePath, Paths::UserPicturesDir());
    if (!saved) {
        Toast(kNotSavedCaption);
        return std::nullopt;
    }
    // From here until the next Refresh, OpenImage uses this copy.
    savedPath_ = *saved;
    LOG_INFO("share: image saved to '{}'", *saved);
    // Sent as finished text instead of a caption key, since the path has to be filled into it.
    KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage,
                              Culture::FillFormat(Caption(kSavedCaption), ForPeople(*saved)));
    return saved;
}

void UI_Share::OpenImage() {
    // The saved copy stays put; the shared file is replaced by the next share.
    const std::string& file = savedPath_.empty() ? request_.imagePath : savedPath_;
    if (!UrlOpener::Open(UrlOpener::FileUrl(file))) Toast(kNotOpenedCaption);
}
