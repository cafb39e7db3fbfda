/*
 * Makes the in-run screens and the two banner ends available to templates by name. The screens
 * need no settings and are registered by type alone, while the banner ends go through a factory
 * that reads their size from the template's JSON and builds the volume along with the component.
 */
#include "gameplay/InGameScreens.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UITemplate.h"
#include "gameplay/InGameUI_Main.h"
#include "gameplay/InGameUI_NextRound.h"
#include "gameplay/InGameUI_Pause.h"
#include "gameplay/InGameUI_Tutorial.h"

namespace {
// A banner end: its trigger volume ("size": [w, h] in layout units) and the component.
template <typename Trigger>
UITemplates::Factory TriggerFactory(const char* type) {
    // The lambda keeps only the pointer, so the name must outlive the registration; the string
    // literals passed below do.
    return [type](GameObject& o, const nlohmann::json& cfg, std::vector<std::string>& errors) -> Component* {
        Vec2 size{720.0f, 20.0f};
        if (cfg.contains("size")) {
            const auto& s = cfg["size"];
            if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())
                size = {s[0].get<float>(), s[1].get<float>()};
            else
                errors.push_back(std::string(type) + ": 'size' must be [width, height]");
        }
        o.AddComponent<TriggerVolume>(size);
        return o.AddComponent<Trigger>();
    };
}
}  // namespace

void RegisterInGameScreens() {
    UITemplates::RegisterComponent<InGameUI_Main>("InGameUI_Main");
    UITemplates::RegisterComponent<InGameUI_Pause>("InGameUI_Pause");
    UITemplates::RegisterComponent<InGameUI_NextRound>("InGameUI_NextRound");
    UITemplates::RegisterComponent<InGameUI_Tutorial>("InGameUI_Tutorial");
    UITemplates::RegisterComponent("NextRound_DownTrigger", TriggerFactory<NextRound_DownTrigger>("NextRound_DownTrigger"));
    UITemplates::RegisterComponent("NextRound_UpTrigger", TriggerFactory<NextRound_UpTrigger>("NextRound_UpTrigger"));
}
