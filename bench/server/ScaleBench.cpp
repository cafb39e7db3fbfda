// What the ranking costs at scale: fills the RANK table with N generated players on the server's
// own schema (index dropped during the fill, rebuilt after), then times the top-100 query, a read
// of one document and the durable overwrite of one, single-threaded.
//   server_scale --players N [--db postgresql://… | --data-dir DIR]
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SqlStore.h"

using Clock = std::chrono::steady_clock;

namespace {
// Replaces the contents of rank_docs with generated rows, rebuilds the index, then times 300
// top-100 queries and 2000 rounds of one read and one write of the same id. Since gives elapsed
// milliseconds, and Report prints the percentiles of a list of them. All existing ranking rows are
// deleted, so point it only at a store whose ranking may be lost. It needs at least 100 players,
// or the query step ends the program with exit code 1.
double Since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Sorts its own copy of the timings, which must not be empty. Positions are rounded down: for 300
// values p99 is index 296.
void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) { return ms[static_cast<size_t>(p * static_cast<double>(ms.size() - 1))]; };
    std::printf("  %-28s n=%-5zu p50 %8.3f ms   p99 %8.3f ms\n", what, ms.size(), at(0.5), at(0.99));
}
}  // namespace

int main(int argc, char** argv) {
    long players = 1000000;
    std::string db, dataDir = "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--players")) players = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--db")) db = argv[i + 1];
        if (!std::strcmp(argv[i], "--data-dir")) dataDir = argv[i + 1];
    }
    spdlog::set_level(spdlog::level::warn);
    auto opened = OpenStore(db, dataDir, 2);
    // The cast is unchecked and relies on OpenStore returning an SqlStore; opened keeps ownership,
    // so it must outlive this reference.
    auto& store = static_cast<SqlStore&>(*opened);
    const bool pg = store.EngineName() == "postgresql";
    const std::string n = std::to_string(players);

    auto t0 = Clock::now();
    store.Engine().Transaction(true, [&](SqlConnection& c) {
        c.Exec("DROP INDEX IF EXISTS rank_top");
        c.Exec("DELETE FROM rank_docs");
        // Scores 0 … 10^6, dates spread over ~4 months, as a real ranking would look.
        if (pg)
            c.Exec(
                "INSERT INTO rank_docs SELECT 'g' || i, 'Nick' || i, (random() * 1000000)::int, "
                "1790000000000 + (random() * 10000000000)::bigint, i % 20 FROM generate_series(1, " +
                n + ") i");
        else
            c.Exec("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " + n +
                   ") "
                   "INSERT INTO rank_docs SELECT 'g' || i, 'Nick' || i, abs(random()) % 1000001, "
                   "1790000000000 + abs(random()) % 10000000000, i % 20 FROM s");
    });
    double fillMs = Since(t0);
    t0 = Clock::now();
    store.Engine().Transaction(true, [&](SqlConnection& c) {
        // The column order matches the ranking's own, highest score first and the earlier date
        // first among equals, so the top rows can be read straight from the index.
        c.Exec("CREATE INDEX rank_top ON rank_docs (score DESC, date_ms ASC)");
        c.Exec(pg ? "ANALYZE rank_docs" : "ANALYZE");
    });
    double indexMs = Since(t0);
    // PostgreSQL refuses VACUUM inside a transaction block, so it is kept apart from the index
    // step and passes false.
    if (pg) store.Engine().Transaction(false, [&](SqlConnection& c) { c.Exec("VACUUM rank_docs"); });
    std::printf("%s, %ld players: fill %.1f s, index %.1f s\n", store.EngineName().c_str(), players,
                fillMs / 1000, indexMs / 1000);

    std::mt19937_64 rng(1);
    std::vector<double> top, get, set;
    for (int i = 0; i < 300; ++i) {
        auto t = Clock::now();
        auto rows = store.TopRanks(100);
        top.push_back(Since(t));
        // Checked after the time is taken, so the test itself is not measured.
        if (rows.size() != 100) return std::printf("top-100 answered %zu rows\n", rows.size()), 1;
    }
    for (int i = 0; i < 2000; ++i) {
        // Picks from g1 to gN, the ids made by the fill, so the read finds a row and the write
        // replaces one instead of adding it.
        std::string id = "g" + std::to_string(1 + rng() % static_cast<uint64_t>(players));
        auto t = Clock::now();
        auto row = store.GetRank(id);
        get.push_back(Since(t));
        t = Clock::now();
        store.SetRank({id, "Nick", static_cast<int32_t>(rng() % 1000001), 1800000000000, 3});
        set.push_back(Since(t));
    }
    Report("top 100 (Score desc, Date)", top);
    Report("get one document", get);
    Report("overwrite one (durable)", set);
    return 0;
}
