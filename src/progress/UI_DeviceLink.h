#pragma once
// Linking another device to this player: shows the player's one-time link code with the time it
// has left, or takes a code typed on this device, signs this device in as that player and goes
// on to the cloud load dialog (which keeps this device's own progress aside before replacing it).
#include <string>

#include "progress/UIMaster.h"
#include "services/OnlineServices.h"

class UI_DeviceLink : public UIMaster {
public:
    enum class Mode { ShowCode, EnterCode };
    // Opens the popup in that mode (the settings screen's two buttons).
    static void Show(Mode mode);

    Mode mode = Mode::ShowCode;
    std::string typed;        // the code typed so far: upper case, no separators
    LinkCode shown;           // the code on show (empty while none)
    double shownUntil = 0;    // real time (s) when it runs out
    bool waiting = false;     // a request is under way: the confirm button does nothing

    UILabel* titleLabel = nullptr;
    UILabel* bodyLabel = nullptr;
    UILabel* codeLabel = nullptr;
    UILabel* infoLabel = nullptr;
    UILabel* confirmLabel = nullptr;
    UILabel* backLabel = nullptr;
    UIButton* confirmButton = nullptr;
    UIButton* backButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // "ABCD-EFGH": the code as it is shown and as far as it is typed ("AB__-____").
    static std::string Formatted(const std::string& plain, bool withBlanks);
    // "9:05" left of a code.
    static std::string TimeLeftText(double seconds);
    // What the keyboard sent, kept when it can be part of a code.
    void Type(const std::string& text);
    void Confirm();

private:
    void RequestCode();
    void OnCode(bool ok, LinkCode code);
    void Link();
    void ShowTyped();
    static inline Mode pending_ = Mode::ShowCode;
};
