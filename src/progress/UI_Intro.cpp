/*
 * Plays the story by raising the alpha of one picture after another in a routine, while presses
 * can complete a page early. The routine and OnPressButton share firstIndex and both advance it,
 * so neither may assume that the page it last saw is still the current one. The saved First_Story
 * flag decides whether the story runs at all: Awake and OnEnable test it, and the final press sets
 * it.
 */
#include "progress/UI_Intro.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIWidget.h"
#include "progress/DataManager.h"

void UI_Intro::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    contentTransform = binder.Object("Content");
    objList = binder.Children("Pages");
    spriteList.clear();
    for (GameObject* page : objList) {
        auto* picture = page->GetComponent<UIWidget>();
        if (!picture) binder.Error("page '" + page->name + "' has no picture");
        // A page without a picture still adds its null, so spriteList keeps the same indexes as
        // objList; users of the list test for null.
        spriteList.push_back(picture);
    }
    // A press anywhere: the full-screen backdrop is the intro's hit volume.
    if (GameObject* area = binder.Object("TouchArea"))
        UIEventListener::Get(*area)->onPress = [this](bool down) {
            if (down) OnPressButton();
        };
}

float UI_Intro::ContentScale(ResolutionType type) {
    switch (type) {
        case ResolutionType::resolution_9v16:
        case ResolutionType::resolution_9v18_5:
        case ResolutionType::resolution_9v18: return 1.3f;
        case ResolutionType::resolution_10v16: return 1.25f;
        case ResolutionType::resolution_9v19_5: return 1.4f;
        default: return 1.0f;
    }
}

bool UI_Intro::StorySeen() { return DataManager::GetData().commonInfo.First_Story; }

void UI_Intro::Awake() {
    UIMaster::Awake();
    if (contentTransform && GameManager::Exists()) {
        const float s = ContentScale(GameManager::Instance()->currentResolution);
        contentTransform->localScale = {s, s, 1.0f};
    }
    if (StorySeen()) gameObject().SetActive(false);
}

void UI_Intro::OnEnable() {
    if (StorySeen()) {
        // The story was read already: never show it again. At start-up the close lets start-up go
        // on to the lobby; later it only takes the intro off the stack.
        gameObject().SetActive(false);
        RequestClose(PrefabName::UI_Intro);
        return;
    }
    RegisterGameEvent(GameEventType::Intro_Escape);
    firstIndex = 0;
    StartRoutine(Pages());
}

void UI_Intro::OnDisable() { UnregisterGameEvent(nullptr); }

void UI_Intro::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type == GameEventType::Intro_Escape) OnPressButton();
}

Routine UI_Intro::Pages() {
    for (GameObject* page : objList)
        if (page) page->SetActive(true);
    const int count = static_cast<int>(spriteList.size());
    while (firstIndex < count && fadeincheck) {
        UIWidget* first = spriteList[firstIndex];
        Color c = first ? first->color : Color::White();
        while (fadeincheck) {
            co_await NextFrame{};
            // Checked again after each wait, because firstIndex may have changed during the frame
            // and is used as an index below.
            if (firstIndex >= count) co_return;
            c.a += Time::deltaTime() / kFadeSeconds;
            UIWidget* current = spriteList[firstIndex];  // a press may have moved on meanwhile
            if (current) current->color = c;
            // From alpha 0 this is reached after about 1.9 seconds (0.95 of kFadeSeconds); the
            // remaining step is made at once by setting alpha to 1.
            if (c.a >= kFadeDone) {
                if (current) current->color.a = 1.0f;
                fadeincheck = false;
                ++firstIndex;
            }
        }
        isPressed = false;
        // The flag was lowered only to leave the inner loop; without raising it again the outer
        // loop would stop after one page.
        fadeincheck = true;
    }
}

void UI_Intro::OnPressButton() {
    const int lastIndex = static_cast<int>(spriteList.size()) - 1;
    // With four pages, presses at index 0, 1 and 2 move on. At 3 the last page is showing, and 4
    // means its fade is already complete; both end the story.
    if (firstIndex < lastIndex) {
        isPressed = true;
        if (UIWidget* picture = spriteList[firstIndex]) picture->color = Color::White();
        ++firstIndex;
        return;
    }
    UserData& data = DataManager::GetData();
    // The flag is set and saved before the close is requested, so if the screen is enabled again
    // it finds the story seen and closes.
    data.commonInfo.First_Story = true;
    DataManager::SetUserData();
    data.commonInfo.CloseIntro();
    RequestClose(PrefabName::UI_Intro);
    gameObject().SetActive(false);
}
