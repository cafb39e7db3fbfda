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
    static nlohmann::json Build() {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [name, field] : fields()) out[name] = field();
        return out;
    }

private:
    static std::map<std::string, Field>& fields() {
        static std::map<std::string, Field> f;
        return f;
    }
};
