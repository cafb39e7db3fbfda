/*
 * Fills a title and seven odds lines with captions each time the screen is enabled, so they are
 * looked up again on every opening.
 */
#include "progress/UI_ChestOdds.h"

#include <string>

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"

void UI_ChestOdds::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    for (size_t i = 0; i < oddsLabels.size(); ++i) oddsLabels[i] = binder.Get<UILabel>("Odds" + std::to_string(i + 1));
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_ChestOdds::Awake() {
    UIMaster::Awake();
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_ChestOdds);
    });
}

void UI_ChestOdds::OnEnable() {
    SetCaption(titleLabel, "lobby_0012");
    // Widget and caption numbers both start at 1: index 0 fills "Odds1" with "chestodd_0001",
    // index 6 "Odds7" with "chestodd_0007".
    for (size_t i = 0; i < oddsLabels.size(); ++i) SetCaption(oddsLabels[i], "chestodd_000" + std::to_string(i + 1));
}
