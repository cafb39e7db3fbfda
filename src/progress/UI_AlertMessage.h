#pragma once
// The toast layer: shows a short message (already a caption in the player's language) and fades
// it out with the "Notice_Item" animation. A new message restarts the animation.
#include <string>

#include "progress/UIMaster.h"

class UIAnimation;
class UILabel;
class UIWidget;

class UI_AlertMessage : public UIMaster {
public:
    UIAnimation* mAnimation = nullptr;   // on the "Notice" object
    UILabel* noticeLabel = nullptr;
    UIWidget* noticeBg = nullptr;

    // The text of the last message shown, for the headless report.
    static inline std::string lastMessage;

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;
    void BindTemplate(TemplateBinder& binder) override;
    // Shows a message without stopping the animation first.
    void ShowMessage(const std::string& text);
    // How visible the message is now (0 when faded out).
    float visibility() const;

private:
    void Present(const std::string& text);
};
