#pragma once
// Placed on a text label in a screen layout: whenever the label is enabled it shows the caption
// `code` in the player's language. The label type belongs to the UI toolkit, which tells this
// component how to find and fill it once, at start-up: CaptionSetter::UseLabelType<UILabel>().
#include <functional>
#include <string>

#include "core/KpUtil.h"
#include "engine/Component.h"

class CaptionSetter : public Component {
public:
    std::string code;         // the caption key, set in the layout
    ComponentRef<Component> lb;  // the label on the same object, found when created

    CaptionSetter() = default;
    explicit CaptionSetter(std::string captionKey) : code(std::move(captionKey)) {}

    void Awake() override;
    void OnEnable() override;

    // How labels are found on an object and given their text.
    static inline std::function<Component*(GameObject&)> findLabel;
    static inline std::function<void(Component&, const std::string&)> setLabelText;
    template <typename Label>
    static void UseLabelType() {
        findLabel = [](GameObject& o) -> Component* { return o.GetComponent<Label>(); };
        setLabelText = [](Component& c, const std::string& text) {
            kputil_detail::AssignText(static_cast<Label&>(c), text);
        };
    }
};
