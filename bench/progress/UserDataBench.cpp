// Cost of the progress record's stored text for a well-advanced player (30 characters, 30 quests,
// every map filled): writing and reading the text, and a save and a load through the settings.
// The "text_bytes" counter is the size of the stored text.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <string>

#include "core/KpJson.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/DeviceId.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {

// Builds one large player record and times turning it into text, parsing it back, and saving and
// loading it through the settings. BenchTables makes artificial tables, LoadBenchTables installs
// them once, and FullRecord creates a new record and fills it with fixed values. The save and load
// benchmarks first construct a SettingsDir, which opens a settings database in a temporary
// directory, and only then hand the record to DataManager.
constexpr int kCharacters = 30;
constexpr int kQuests = 30;

TableContext_Data BenchTables() {
    TableContext_Data t;
    for (int i = 1; i <= kCharacters; ++i) {
        Character_Node c;
        c.idx = i;
        c.type = static_cast<CharType>(i % 3);
        // The first three characters are FREE; after them each index divisible by 4 is POINT and
        // the rest are COIN. So 3 is FREE, 4 is POINT, 5 is COIN and 8 is POINT.
        c.char_type = i <= 3       ? CharacterPurchaseType::FREE
                      : i % 4 == 0 ? CharacterPurchaseType::POINT
                                   : CharacterPurchaseType::COIN;
        c.char_price = i * 100;
        t.character_list.push_back(c);
    }
    for (int i = 1; i <= kQuests; ++i) {
        Quest_Node q;
        q.idx = i;
        q.quest_id = "QUEST_" + std::to_string(i);
        q.quest_type = static_cast<UserActionType>(i % 10);
        q.quest_count = i * 10;
        t.quest_list.push_back(q);
    }
    for (int i = 1; i <= 20; ++i) {
        Achievement_Node a;
        a.idx = i;
        a.ach_type = static_cast<UserActionType>(i % 10);
        a.android_code = "CgkI_achievement_" + std::to_string(i);
        t.achievement_list.push_back(a);
    }
    for (int i = 1; i <= 5; ++i) t.currency_list.push_back(Currency_Node{i, 0, 50 * i, PurchaseType::ADS, 0});
    return t;
}

void LoadBenchTables() {
    // The benchmark library may call a benchmark function several times, and FullRecord comes
    // through here on each call. The static initialiser runs once per process, so a second
    // TableManager is not created.
    static bool loaded = [] {
        spdlog::set_level(spdlog::level::warn);
        auto* tm = GameObject::Create("TableManager")->AddComponent<TableManager>();
        tm->LoadTables("{}", KpJson::Serialize(BenchTables()), "{}");
        return true;
    }();
    (void)loaded;
}

UserData FullRecord() {
    // The tables are loaded before the record is created. The loops below over achievementData,
    // achievementCompleteList, progressList and lastAdsTimeDict change entries that are already
    // there and add none, so their sizes are settled by CreateNewUserData.
    LoadBenchTables();
    UserData d = DataManager::CreateNewUserData();
    auto& c = d.commonInfo;
    c.highScore = 48'213;
    c.totalScore = 2'113'870;
    c.InitStageInfo();
    c.UserDieCount = 981;
    c.coin = 123'456;
    for (int i = 1; i <= 7; ++i) {
        c.boostItems[i] = i * 3;
        // Spreads the levels over 1 to 7: item 1 gets level 2, item 6 gets 7, and item 7 wraps
        // round to 1.
        c.boostItemLevels[i] = 1 + i % 7;
    }
    auto& ch = d.characterInfo;
    // Emptied first so that the ids 1 to 30 pushed below cannot repeat one that the new record
    // already holds.
    ch.ownedCharacterList.clear();
    for (int i = 1; i <= kCharacters; ++i) {
        ch.ownedCharacterList.push_back(i);
        ch.watchingAds[i] = i % 5;
        ch.movedLink[i] = i % 2 == 0;
        ch.newAddCharacter[i] = "LUMI";
    }
    ch.currentCharacter = 17;
    for (auto& [key, data] : d.achievementInfo.achievementData) {
        data.value1 = 1000 + static_cast<int>(key);
        for (int i = 1; i <= kCharacters; ++i) data.valueList.push_back(i);
    }
    for (auto& [code, done] : d.achievementInfo.achievementCompleteList) done = code.size() % 2 == 0;
    for (auto& q : d.questInfo.progressList) {
        // Agrees with currentProgressIndex, set to 20 below: quest 19 is completed with value1
        // 133, while quest 20 is still open with 140.
        q.isCompleted = q.quest_index < 20;
        q.value1 = q.quest_index * 7;
        for (int i = 1; i <= 10; ++i) q.valueList.push_back(i);
    }
    d.questInfo.currentProgressIndex = 20;
    d.attendInfo.lastAttend = DateTime::FromParts(2026, 3, 4, 21, 0, 0, 1'234'567, DateTime::Kind::Utc);
    d.attendInfo.today = d.attendInfo.lastAttend;
    d.attendInfo.currentAttendIndex = 9;
    // Gives each currency its own time, idx minutes after the last attendance: index 3 lands three
    // minutes after 21:00.
    for (auto& [idx, when] : d.currencyInfo.lastAdsTimeDict)
        when = d.attendInfo.lastAttend.AddSeconds(idx * 60.0);
    for (int i = 0; i < 20; ++i) d.logInfo.LogData.push_back(i);
    d.logInfo.installDate = std::to_string(DateTime::FromParts(2025, 11, 2, 8, 30, 0).ticks);
    return d;
}

void BM_WriteRecord(benchmark::State& state) {
    UserData d = FullRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = d.ToJsonText();
        // Taken inside the loop because text lives only there; the record does not change, so one
        // size stands for all iterations when the bytes are added up.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteRecord);

void BM_ReadRecord(benchmark::State& state) {
    const std::string text = FullRecord().ToJsonText();
    for (auto _ : state) {
        auto d = UserData::FromJsonText(text);
        // Counted in the reading time, together with the parse itself.
        d->commonInfo.InitUpdateItemLevel();
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadRecord);

// Through the stored settings, each save a durable SQLite transaction (synced to disk).
struct SettingsDir {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyhop_bench_progress";
    SettingsDir() {
        // The directory name is fixed, so whatever an earlier run left there is deleted before the
        // database is opened.
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open((dir / "settings.db").string());
        DeviceId::SetOverride("bench-device");
    }
    ~SettingsDir() {
        // The database is closed before its directory is deleted. The error_code form of
        // remove_all reports a failed delete without throwing, which matters in a destructor.
        PlayerPrefs::Close();
        DataManager::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_SaveRecord(benchmark::State& state) {
    // Declared first, so it is destroyed last and the settings stay open for everything else in
    // the function.
    SettingsDir settings;
    const std::string text = FullRecord().ToJsonText();
    // Hands the record over once, outside the timing, so that the loop measures SetUserData alone.
    DataManager::UpdateUserDataString("", text);
    for (auto _ : state) DataManager::SetUserData();
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
    SettingsDir settings;
    DataManager::UpdateUserDataString("", FullRecord().ToJsonText());
    // Stores the record once, so that the loop has something to load.
    DataManager::SetUserData();
    for (auto _ : state) {
        // Drops the state held by DataManager, so that GetData has to load again; without it,
        // later iterations would measure access to data already in memory. The reset is part of
        // the measured time.
        DataManager::ResetForTests();
        benchmark::DoNotOptimize(DataManager::GetData().commonInfo.coin);
    }
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
