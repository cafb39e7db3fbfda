/*
 * Supplies the plumbing the screens share: a drawing depth looked up from the screen's own class
 * name, and small helpers that turn clicks, captions, sounds and close requests into label updates
 * or bus events. BindTemplate finds the panel, and Awake then ranks it, searching the object
 * itself if binding found none. The widget helpers defined here skip null pointers, so a template
 * may leave widgets out. An override of Awake or BindTemplate has to call the base one, or the
 * panel is not found or ranked.
 */
#include "progress/UIMaster.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"
#include "tables/TableManager.h"

void UIMaster::Awake() {
    if (!mPanel) mPanel = gameObject().GetComponent<UIPanel>();
    if (mPanel) mPanel->depth = DepthForClass(ClassName());
}

void UIMaster::HandleGameEvent(GameEvent& ge) {
    LOG_ERROR("{}: HandleGameEvent is not implemented (event {})", ClassName(), GameEventTypeName(ge.event_type));
}

void UIMaster::BindTemplate(TemplateBinder& binder) { mPanel = binder.root().GetComponent<UIPanel>(); }

// typeid on the dereferenced pointer gives the derived class, even when called from base code. The
// demangler allocates with malloc, so the buffer is released with free. If demangling fails, the
// mangled name is returned, which then serves as the lookup key in DepthForClass.
std::string UIMaster::ClassName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

int UIMaster::DepthForClass(const std::string& className) {
    const auto member = PrefabNameFromString(className);
    return member ? static_cast<int>(*member) : 0;
}

std::string UIMaster::Caption(const std::string& key) { return TableManager::Instance()->GetCaption(key); }

void UIMaster::PlaySound(const std::string& id) { KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, id); }

void UIMaster::RequestClose(PrefabName name) { KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, name); }

void UIMaster::Toast(const std::string& key) {
    KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, Caption(key));
}

void UIMaster::SetCaption(UILabel* label, const std::string& key) { KpUtil::SetText(label, Caption(key)); }

void UIMaster::SetNumber(UILabel* label, int64_t value) { KpUtil::SetText(label, Culture::FormatNumber(value)); }

void UIMaster::ShowObject(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

void UIMaster::OnClick(UIButton* button, std::function<void()> action) {
    if (button) button->AddOnClick(std::move(action));
}


void UIMaster::SetCoinText(UILabel* label, int coins) {
    KpUtil::SetText(label, Culture::FormatNumber(static_cast<int64_t>(coins)));
}

// Both dimensions must match exactly; any other size leaves the template's scale untouched.
void UIMaster::FitMainBgToSmallScreen(GameObject* mainBg) {
    const Vec2 size = Engine::Get().renderer().outputSize();
    if (mainBg && size.x == 427.0f && size.y == 569.0f) mainBg->localScale = {2.0f, 1.5f, 2.0f};
}
