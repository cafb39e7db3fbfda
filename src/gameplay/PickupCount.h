#pragma once
// Pickups taken in the current run, by kind name (the report's "pickups").
#include <map>
#include <string>
#include <string_view>

struct PickupCount {
    static inline std::map<std::string, int, std::less<>> taken;
    static void Add(std::string_view kind) {
        auto it = taken.find(kind);
        if (it == taken.end()) taken.emplace(std::string(kind), 1);
        else ++it->second;
    }
    static void Reset() { taken.clear(); }
};
