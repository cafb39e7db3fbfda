#pragma once
// The main scene's screen manager with the real screen templates, stand-in templates for the
// screens other parts will bring, and the small tables of the progress tests.
#include <algorithm>
#include <string>
#include <vector>

#include "core/KpUtil.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UITemplate.h"
#include "progress/ProgressFixture.h"
#include "progress/UIController.h"
#include "progress/UI_AlertMessage.h"

class UIControllerFixture : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        savedServices_ = UIController::services();
        UIController::RegisterScreens();
        // Screens of later parts: a bare panel at the screen's depth is enough for the stack.
        for (const auto& [name, depth] : std::vector<std::pair<std::string, int>>{
                 {"UI_Currency", 104}, {"UI_GameOver", 107}, {"UI_Attend", 210}, {"UI_ADWarning", 118}})
            UITemplates::Register(name, R"({"name": ")" + name + R"(", "panel": {"depth": )" + std::to_string(depth) + "}}");
        UIController::services().playingCount = [this] { return playCount; };
    }
    void TearDown() override {
        UIController::services() = savedServices_;
        UI_AlertMessage::lastMessage.clear();
        Time::setTimeScale(1.0f);
        ProgressFixture::TearDown();
    }

    // Builds the screen manager, announces the lobby state and runs start-up to the lobby.
    UIController* Boot(int frames = 130) {
        ui = UIController::BuildSceneRoot();
        StepFrames(1);
        SendState(GameState::Invalid, GameState::Init);
        StepFrames(frames);
        return ui;
    }
    static void SendState(GameState before, GameState now) {
        KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{before, now});
    }
    static void View(PrefabName name) { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, name); }
    static void Close(PrefabName name) { KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, name); }
    void BackKey() {
        Input::PushKey(KeyCode::Escape, true);
        StepFrames(1);
        Input::PushKey(KeyCode::Escape, false);
    }
    std::vector<std::string> Visible() const { return ui->VisibleScreens(); }
    std::vector<std::string> Stack() const { return ui->StackNames(); }
    bool Shows(const std::string& name) const {
        const auto v = Visible();
        return std::find(v.begin(), v.end(), name) != v.end();
    }

    UIController* ui = nullptr;
    int playCount = 0;

private:
    UIController::Services savedServices_;
};
