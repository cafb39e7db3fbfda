#pragma once
// Single-instance managers reached through Instance(): the cached one, else one found among the
// loaded objects, else a new one on a new object named after the type. A destroyed one is absent.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/GameEventHandler.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace singleton_detail {
template <typename T>
std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}

template <typename T>
T* FindOrCreate(ComponentRef<T>& cached) {
    if (T* t = cached.get()) return t;
    cached = World::Get().FindObjectOfType<T>();
    if (T* t = cached.get()) return t;
    GameObject* obj = GameObject::Create(TypeName<T>());
    cached = obj->AddComponent<T>();  // runs its creation step at once
    return cached.get();
}
}  // namespace singleton_detail

template <typename T>
class MonoSingleton : public Component {
public:
    static T* Instance() { return singleton_detail::FindOrCreate<T>(cached_); }
    // True when an instance exists right now, without creating one.
    static bool Exists() { return cached_.get() || World::Get().FindObjectOfType<T>(); }

private:
    static inline ComponentRef<T> cached_;
};

template <typename T>
class EventSingleton : public GameEventHandler {
public:
    static T* Instance() { return singleton_detail::FindOrCreate<T>(cached_); }
    static bool Exists() { return cached_.get() || World::Get().FindObjectOfType<T>(); }

private:
    static inline ComponentRef<T> cached_;
};
