// The product events of a bot's sessions, end to end: made while the server is down they wait in
// the game's stored queue, the bot's runs send theirs live, a batch sent again is counted once,
// and the operator's report counts each milestone once.
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "GameBinaryServer.h"
#include "engine/PlayerPrefs.h"

namespace {
using nlohmann::json;

// A returning player two runs and one ad short of the play-count and ad milestones, so a short bot
// session reaches them.
constexpr int kPlaysBefore = 18;
constexpr int kAdsBefore = 9;
constexpr int kBotRuns = 2;

class AnalyticsEventsE2ETest : public GameBinaryServerTest {
protected:
    std::string SettingsPath() const { return (GameDir() / "settings.db").string(); }

    // skyhop-server report events: event name → count, summed over the days it lists.
    std::map<std::string, int> ReportedCounts() {
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server report events --days 2 --data-dir '" +
                                ServerDir().string() + "' 2>&1";
        std::map<std::string, int> counts;
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return counts;
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, pipe)) out += buf;
        EXPECT_EQ(pclose(pipe), 0) << out;
        std::istringstream lines(out);
        const std::regex row(R"(^\d{4}-\d{2}-\d{2}\s+(\S+)\s+(\d+)\s*$)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, row)) counts[m[1]] += std::stoi(m[2]);
        }
        return counts;
    }
};

// The names that carry a two-digit number n, in the order n = 1, 2, …: none missing in between.
std::vector<int> Numbers(const std::map<std::string, int>& counts, const std::string& prefix) {
    std::vector<int> out;
    for (const auto& [name, count] : counts)
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 2) out.push_back(std::stoi(name.substr(prefix.size())));
    return out;
}

void ExpectOneToN(const std::vector<int>& numbers, const std::string& what) {
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1) << what;
}
}  // namespace

TEST_F(AnalyticsEventsE2ETest, ABotsSessionsReachTheServerAndEachMilestoneIsCountedOnce) {
    // 1. The server is down: the app start waits in the stored queue.
    const int port = TinyHttpServer::UnusedPort();
    const std::string services = "--services 127.0.0.1:" + std::to_string(port);
    json first = RunGame("--seed 7 --frames 240 " + services);
    ASSERT_TRUE(first.is_object()) << Log();
    EXPECT_EQ(first["analytics"]["sent"], 0);
    EXPECT_EQ(first["analytics"]["queued"], 1);

    // The player has played before; the queue of that session is kept to be sent again later.
    ASSERT_TRUE(PlayerPrefs::Open(SettingsPath()));
    json user = json::parse(PlayerPrefs::GetString("UserData"), nullptr, false);
    ASSERT_TRUE(user.is_object());
    user["commonInfo"]["InGamePlayCount"] = kPlaysBefore;
    user["commonInfo"]["RewardAdShowCount"] = kAdsBefore;
    PlayerPrefs::SetString("UserData", user.dump());
    const json offlineQueue = json::parse(PlayerPrefs::GetString("AnalyticsQueue"), nullptr, false);
    PlayerPrefs::Close();
    ASSERT_TRUE(offlineQueue.is_array());
    ASSERT_EQ(offlineQueue.size(), 1u);

    // 2. The server is up; the bot plays its runs, reviving by ad.
    StartServer(port);
    json played = RunGame("--seed 7 --bot --bot-skill 0.8 --bot-revive ad --runs " + std::to_string(kBotRuns) +
                          " --frames 200000 " + services);
    ASSERT_TRUE(played.is_object()) << Log();
    EXPECT_TRUE(played["online"]["signedIn"]);
    ASSERT_EQ(played["run"]["runsFinished"], kBotRuns);
    const int runsStarted = played["run"]["runsStarted"].get<int>();

    // 3. The first session's batch goes again, as after an answer that never came back.
    ASSERT_TRUE(PlayerPrefs::Open(SettingsPath()));
    json queue = json::parse(PlayerPrefs::GetString("AnalyticsQueue", "[]"), nullptr, false);
    ASSERT_TRUE(queue.is_array());
    queue.insert(queue.begin(), offlineQueue.begin(), offlineQueue.end());
    PlayerPrefs::SetString("AnalyticsQueue", queue.dump());
    PlayerPrefs::Close();
    json last = RunGame("--seed 7 --frames 240 " + services);
    ASSERT_TRUE(last.is_object()) << Log();
    EXPECT_EQ(last["analytics"]["queued"], 0);
    EXPECT_GE(last["analytics"]["sent"].get<int>(), 2);

    const std::map<std::string, int> counts = ReportedCounts();
    std::ostringstream all;
    for (const auto& [name, count] : counts) all << name << " " << count << "\n";
    SCOPED_TRACE(all.str());

    // Once per start and per run; every milestone once.
    const std::regex known(
        R"(AppStart|GameStart|Day1_clearstage\d\d|Stage_clear\d\d|Sore_200|Score_(400|600|800|1000)|)"
        R"(Play_(20|40|60)|Day1_ad_reward\d\d|Ad_Watch(10|20|30)|Costume_get\d\d)");
    for (const auto& [name, count] : counts) {
        EXPECT_TRUE(std::regex_match(name, known)) << name << " is no event of the game";
        if (name == "AppStart")
            EXPECT_EQ(count, 3);
        else if (name == "GameStart")
            EXPECT_EQ(count, runsStarted);
        else
            EXPECT_EQ(count, 1) << name;
    }
    // The milestones this player reaches: stages climbed (on the first day, both kinds), a score,
    // the twentieth play, the tenth rewarded ad.
    for (const char* name : {"Stage_clear01", "Day1_clearstage01", "Sore_200", "Play_20", "Ad_Watch10",
                             "Day1_ad_reward01"})
        EXPECT_EQ(counts.count(name), 1u) << name;
    EXPECT_EQ(counts.count("Play_40"), 0u);
    const std::vector<int> stages = Numbers(counts, "Stage_clear");
    EXPECT_EQ(Numbers(counts, "Day1_clearstage"), stages);
    ExpectOneToN(stages, "Stage_clear");
    ExpectOneToN(Numbers(counts, "Day1_ad_reward"), "Day1_ad_reward");
    ExpectOneToN(Numbers(counts, "Costume_get"), "Costume_get");
    // One score level a run, from the lowest up.
    const char* scores[] = {"Sore_200", "Score_400", "Score_600", "Score_800", "Score_1000"};
    bool gap = false;
    int levels = 0;
    for (const char* s : scores) {
        if (!counts.count(s)) gap = true;
        else EXPECT_FALSE(gap) << s << " without the level below it";
        levels += static_cast<int>(counts.count(s));
    }
    EXPECT_LE(levels, kBotRuns);
}
