#pragma once
// "Enjoying Skyhop?": shown once, in front of the death scene, at the first game over after the
// configured number of runs. Rate opens the store page; back (or the back key) declines. Either
// answer is stored, so the prompt never comes again.
#include <string>

#include "progress/UIMaster.h"

class UI_RateAPP : public UIMaster {
public:
    UILabel* titleLabel = nullptr;
    UILabel* textLabel = nullptr;
    UILabel* rateLabel = nullptr;  // with its shadow label below it
    UILabel* backLabel = nullptr;
    UIButton* rateButton = nullptr;
    UIButton* backButton = nullptr;
    std::string url_link;  // the data table's "app_link"; the store page comes from the links instead
    bool isClose = false;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void OnClickButton_Rate();
    void OnClickButton_Back();
    // Whether the prompt was answered on this installation.
    static bool Answered();

private:
    void Answer();
};
