#pragma once
// The desktop's share sheet, a popup of ours over the results or the settings: the shared image
// and its text, with three actions (copy the text, save the image to the pictures folder, open
// it in the desktop's viewer) and a close button.
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/platform/ShareSheet.h"
#include "progress/UIMaster.h"

class UITexture;

class UI_Share : public UIMaster {
public:
    // The button captions ("share_0003" copy, "share_0004" save, "share_0005" open) sit in the template.
    static constexpr const char* kTitleCaption = "btn_0022";
    static constexpr const char* kCopiedCaption = "share_0006";
    static constexpr const char* kSavedCaption = "share_0007";  // {0}: where the image was saved
    static constexpr const char* kNotSavedCaption = "share_0008";
    static constexpr const char* kNotOpenedCaption = "share_0009";
    static constexpr const char* kNotCopiedCaption = "share_0010";
    static constexpr Vec2 kImageBox{420.0f, 560.0f};  // the largest the image is shown, canvas units

    UILabel* titleLabel = nullptr;
    UILabel* textLabel = nullptr;
    UITexture* imageTexture = nullptr;
    UIButton* copyButton = nullptr;
    UIButton* saveButton = nullptr;
    UIButton* openButton = nullptr;
    UIButton* closeButton = nullptr;

    // Shows the popup with this request (the share sheet's handler on the desktop).
    static bool Present(const ShareRequest& request);
    static const ShareRequest& request() { return request_; }

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;

    void CopyText();
    // Copies the image into the pictures folder under a name not yet taken; the path, or nullopt.
    std::optional<std::string> SaveImage();
    void OpenImage();
    // The copy made by the last save of this showing, if any.
    const std::string& savedPath() const { return savedPath_; }

    // Copies `source` into `folder` (created when missing) as "skyhop_share_N.png" with the first
    // free N, never replacing a file. The new path, or nullopt (logged).
    static std::optional<std::string> SaveCopy(const std::string& source, const std::string& folder);

private:
    void Refresh();
    void ShowImage();

    static inline ShareRequest request_;
    std::string savedPath_;
};
