#pragma once
// Fields of the headless run's JSON report; modules add theirs at start-up.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

class Report {
public:
    using Field = std::function<nlohmann::json()>;
    static void AddField(const std::string& name, Field field) { fields()[name] = std::move(field); }
    // One key inside the object field `object`, whichever module adds that object (or none).
    static void AddMember(const std::string& object, const std::string& key, Field field) {
        members()[object][key] = std::move(field);
    }
    static nlohmann::json Build() {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [name, field] : fields()) out[name] = field();
        for (auto& [object, keys] : members()) {
            nlohmann::json& target = out[object];
            if (!target.is_object()) target = nlohmann::json::object();
            for (auto& [key, field] : keys) target[key] = field();
        }
        return out;
    }

private:
    static std::map<std::string, Field>& fields() {
        static std::map<std::string, Field> f;
        return f;
    }
    static std::map<std::string, std::map<std::string, Field>>& members() {
        static std::map<std::string, std::map<std::string, Field>> m;
        return m;
    }
};
