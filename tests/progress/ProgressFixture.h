#pragma once
// A clean engine with small data tables loaded, a fixed game clock, a fixed device id and no
// live progress record.
#include <cstring>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/platform/DeviceId.h"
#include "progress/DataManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

// Characters: 1 and 5 free, 2 free but opened by a quest, 3 for coins, 4 and 7 by score,
// 6 by ads, 8 from chests, 9 by attendance. Three quests (one counting characters), three
// achievement rows sharing one code, three free-coin rows of which two are ads.
inline constexpr const char* kFixtureDataTable = R"({
  "constraint_list": [
    {"constraint_name": "combo_rule", "value_type": "TYPE_FLOAT", "const_value": "3"},
    {"constraint_name": "combo_time", "value_type": "TYPE_FLOAT", "const_value": "1.2"}
  ],
  "character_list": [
    {"idx": 1, "type": "KOVA", "char_type": "FREE", "char_price": 0},
    {"idx": 2, "type": "LUMI", "char_type": "FREE", "quest_open": true},
    {"idx": 3, "type": "KOVA", "char_type": "COIN", "char_price": 500},
    {"idx": 4, "type": "LUMI", "char_type": "POINT", "char_price": 1000},
    {"idx": 5, "type": "SPECIAL", "char_type": "FREE"},
    {"idx": 6, "type": "SPECIAL", "char_type": "ADS", "char_price": 3},
    {"idx": 7, "type": "SPECIAL", "char_type": "POINT", "char_price": 3000},
    {"idx": 8, "type": "KOVA", "char_type": "GACHA"},
    {"idx": 9, "type": "LUMI", "char_type": "ATTEND"},
    {"idx": 4, "type": "KOVA", "char_type": "POINT", "char_price": 9}
  ],
  "achievement_list": [
    {"idx": 1, "ach_group": "LEADERBOARD", "ach_type": "GSCORE", "android_code": "lb_best"},
    {"idx": 2, "ach_group": "ACHIEVEMENT", "ach_type": "PLAY", "ach_count": 10, "android_code": "ach_play"},
    {"idx": 3, "ach_group": "ACHIEVEMENT", "ach_type": "PLAY", "ach_count": 20, "android_code": "ach_play"}
  ],
  "quest_list": [
    {"idx": 10, "quest_id": "Q_SCORE", "quest_type": "GSCORE", "quest_count": 100},
    {"idx": 11, "quest_id": "Q_CHAR", "quest_type": "CHAR", "quest_count": 2},
    {"idx": 12, "quest_id": "Q_PLAY", "quest_type": "PLAY", "quest_count": 5}
  ],
  "currency_list": [
    {"idx": 1, "purchase_type": "ADS", "reward_value": 50},
    {"idx": 2, "purchase_type": 1, "reward_value": 70},
    {"idx": 3, "purchase_type": "ADS", "reward_value": 90}
  ]
})";

class ProgressFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        DeviceId::SetOverride(kDeviceId);
        TimeUtils::ResetForTests();
        TimeUtils::deviceUtcNow = [] { return kDeviceUtc; };
        TimeUtils::tzOverride = 9 * 3600;
        GameObject::Create("TableManager")
            ->AddComponent<TableManager>()
            ->LoadTables("{}", kFixtureDataTable, "{}");
    }
    void TearDown() override {
        DataManager::ResetForTests();
        DeviceId::SetOverride(std::nullopt);
        TimeUtils::ResetForTests();
        GameManager::onSaveOnLeave = nullptr;
        EngineFixture::TearDown();
    }

    // The game clock of these tests: device UTC plus the zone's 9 hours, marked UTC.
    static DateTime GameNow() { return kDeviceUtc.AddSeconds(9 * 3600.0); }

    static int32_t IntPayload(const EventWatcher::Seen& s) {
        int32_t v = 0;
        if (s.payload.size() >= sizeof v) std::memcpy(&v, s.payload.data(), sizeof v);
        return v;
    }
    // The int payloads of every event of `type` seen, in order.
    static std::vector<int32_t> IntPayloads(const EventWatcher& w, GameEventType type) {
        std::vector<int32_t> out;
        for (const auto& s : w.seen)
            if (s.type == type) out.push_back(IntPayload(s));
        return out;
    }
    EventWatcher* Watch(std::vector<GameEventType> types) {
        return GameObject::Create("watcher")->AddComponent<EventWatcher>(std::move(types));
    }

    static constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";
    static inline const DateTime kDeviceUtc =
        DateTime::FromParts(2026, 3, 5, 1, 2, 3, 4'500'000, DateTime::Kind::Utc);
};
