// Start-up cost of the tables (parse the three shipped texts, build every index) and the cost of
// the lookups the game makes all the time (a caption, a row's main foothold).
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "core/KpJson.h"
#include "engine/GameObject.h"
#include "engine/platform/SystemLanguage.h"
#include "tables/TableManager.h"

namespace {
// Times loading the shipped table texts, parsing each text alone, and three lookups on loaded
// tables. The texts are read from disk once, and one TableManager is created on first use and
// shared by the benchmarks that need it. File access and the first load therefore happen before a
// timed loop starts.
std::string Read(const std::string& name) {
    // A file that cannot be opened gives an empty string here, with no exception.
    std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/content/tables/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Texts {
    std::string caption = Read("DT_QH_Caption.json");
    std::string data = Read("DT_QH_Datas.json");
    std::string sound = Read("DT_QH_Sound.json");
};
const Texts& ShippedTexts() {
    static const Texts texts;
    return texts;
}

TableManager& Tables() {
    // The static initialiser runs once per process, so repeated calls neither create a second
    // manager nor load the tables again.
    static TableManager* tm = [] {
        spdlog::set_level(spdlog::level::warn);
        TableManager* t = GameObject::Create("TableManager")->AddComponent<TableManager>();
        t->LoadTables(ShippedTexts().caption, ShippedTexts().data, ShippedTexts().sound);
        return t;
    }();
    return *tm;
}

void BM_LoadAllTables(benchmark::State& state) {
    TableManager& tm = Tables();
    const Texts& t = ShippedTexts();
    for (auto _ : state) tm.LoadTables(t.caption, t.data, t.sound);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(t.caption.size() + t.data.size() + t.sound.size()));
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

template <typename Record>
void ParseOne(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A new record for each pass, so that no parse starts from one already filled; creating
        // and destroying it is part of the time.
        Record r;
        benchmark::DoNotOptimize(KpJson::Deserialize(text, r));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
void BM_ParseData(benchmark::State& s) { ParseOne<TableContext_Data>(s, ShippedTexts().data); }
void BM_ParseCaption(benchmark::State& s) { ParseOne<TableContext_Caption>(s, ShippedTexts().caption); }
void BM_ParseSound(benchmark::State& s) { ParseOne<TableContext_Sound>(s, ShippedTexts().sound); }
BENCHMARK(BM_ParseData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCaption)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSound)->Unit(benchmark::kMicrosecond);

void BM_CaptionLookup(benchmark::State& state) {
    TableManager& tm = Tables();
    // GetCaption(key) is given no language, so the override keeps the result from depending on the
    // machine's own setting.
    Platform::SetLanguageOverride("ko_KR.UTF-8");
    const std::string key = "lobby_0016";
    for (auto _ : state) benchmark::DoNotOptimize(tm.GetCaption(key));
    Platform::SetLanguageOverride("");
}
BENCHMARK(BM_CaptionLookup);

void BM_CaptionLookupGivenLanguage(benchmark::State& state) {
    TableManager& tm = Tables();
    const std::string key = "lobby_0016";
    // Passing the language in leaves out the work of finding it; the difference from
    // BM_CaptionLookup shows what that costs.
    for (auto _ : state) benchmark::DoNotOptimize(tm.GetCaption(key, SystemLanguage::Korean));
}
BENCHMARK(BM_CaptionLookupGivenLanguage);

// One recycled row: its band and its main foothold (the weighted pick included).
void BM_RowLookup(benchmark::State& state) {
    TableManager& tm = Tables();
    int n = 1, next = 1;
    for (auto _ : state) {
        const SetFootHold_Node* band = tm.GetSetFootholdNodes(n);
        benchmark::DoNotOptimize(tm.GetFirstFootholdNode(band->foothold_gidx, next, next));
        // Walks rows 1 to 2000 and then starts over: 2000 % 2000 + 1 is 1, so n is never 0.
        // Changing rows keeps the loop from timing a single row again and again.
        n = n % 2000 + 1;
    }
}
BENCHMARK(BM_RowLookup);
}  // namespace

BENCHMARK_MAIN();
