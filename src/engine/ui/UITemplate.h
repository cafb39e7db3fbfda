#pragma once
// Screen templates as data. A template is a JSON widget tree (content/templates/<Name>.json): each
// node names an object and says what it carries (sprite, label, texture, panel, button, anchor,
// progress bar, grid, scroll view, tweens, animation clips, animator states, game components). The
// registry builds the tree, then lets every component that wants widgets bind them by child name.
// Whatever is wrong (an unknown key, a wrong type, a missing widget) is reported as an error line:
// tests fail on it, play logs it and goes on with the widget absent.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"

class Component;

// Finds widgets by object name inside a freshly built template.
class TemplateBinder {
public:
    TemplateBinder(GameObject& root, std::string templateName, std::vector<std::string>& errors)
        : root_(root), name_(std::move(templateName)), errors_(errors) {}

    GameObject& root() const { return root_; }
    const std::string& templateName() const { return name_; }
    // The object of that name (the root itself, a path "a/b" from the root or from the first
    // descendant named a, or any descendant); an error when absent.
    GameObject* Object(std::string_view name) { return Find(name, true); }
    GameObject* OptionalObject(std::string_view name) { return Find(name, false); }
    // A component of type T on the named object; an error when the object or the component is absent.
    template <typename T>
    T* Get(std::string_view name) {
        GameObject* o = Find(name, true);
        if (!o) return nullptr;
        T* t = o->GetComponent<T>();
        if (!t) Error("'" + std::string(name) + "' has no " + TypeLabel(typeid(T)));
        return t;
    }
    template <typename T>
    T* Optional(std::string_view name) {
        GameObject* o = Find(name, false);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The direct children of the named object, in order.
    std::vector<GameObject*> Children(std::string_view name);
    void Error(const std::string& message);

private:
    static std::string TypeLabel(const std::type_info& type);
    GameObject* Find(std::string_view name, bool required);

    GameObject& root_;
    std::string name_;
    std::vector<std::string>& errors_;
};

// A component that takes its widgets from the template it was built in.
class ITemplateBindable {
public:
    virtual ~ITemplateBindable() = default;
    virtual void BindTemplate(TemplateBinder& binder) = 0;
};

class UITemplates {
public:
    // Adds a component of a registered type to `object`, configured from the node's entry.
    using Factory = std::function<Component*(GameObject& object, const nlohmann::json& config,
                                             std::vector<std::string>& errors)>;
    static void RegisterComponent(const std::string& type, Factory factory);
    // A component that needs no configuration.
    template <typename T>
    static void RegisterComponent(const std::string& type) {
        RegisterComponent(type, [](GameObject& o, const nlohmann::json&, std::vector<std::string>&) -> Component* {
            return o.AddComponent<T>();
        });
    }
    static bool HasComponent(const std::string& type);

    // Registers every "<dir>/*.json" of the content folder under its file name (and
    // "Prefabs/<name>"); returns how many were registered. Files that do not read are logged.
    static int LoadFolder(const std::string& relativeDir = "templates");
    // Registers one template; false (with the reasons in `errors`) when the text is not a template.
    static bool Register(const std::string& name, const std::string& jsonText, std::vector<std::string>* errors = nullptr);
    // Names registered through this class.
    static std::vector<std::string> Names();
    // Builds a registered template under `parent`, collecting every problem in `errors`.
    static GameObject* InstantiateChecked(const std::string& name, GameObject* parent, std::vector<std::string>& errors);
    // Builds a tree from a node (the root starts as the node's "active" says).
    static GameObject* Build(const nlohmann::json& node, GameObject* parent, const std::string& templateName,
                             std::vector<std::string>& errors);
};
