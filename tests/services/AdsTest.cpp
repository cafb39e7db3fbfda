// Interstitial pacing, the gate and the rewarded flow, on the scripted ad network.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ScriptedAdNetwork.h"
#include "presentation/AudioManager.h"
#include "services/ADManager.h"
#include "services/AdNetworkBridge.h"
#include "services/InterstitialGate.h"
#include "services/InterstitialSchedule.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace {

// Calls (1-based) among the first `calls` that show an interstitial.
std::vector<int> ShownCalls(const InterstitialSchedule& s, int calls) {
    // ShouldShow takes the number of calls made before this one, so call 4 asks about n = 3. The
    // expected lists below are in calls, one higher than the schedule's own index.
    std::vector<int> out;
    for (int call = 1; call <= calls; ++call)
        if (s.ShouldShow(static_cast<uint64_t>(call - 1))) out.push_back(call);
    return out;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(InterstitialScheduleTest, TheTwoWorkedExamplesAndTheirPairsInAnyOrder) {
    // In n, the band up to 9 shows at 3, 6 and 9, the band up to 19 goes on from there at 11, 13,
    // 15, 17 and 19, and from 20 on every call shows. Adding one gives calls 4, 7, 10, 12 and so
    // on.
    const std::vector<int> defaultShows = Concat({4, 7, 10, 12, 14, 16, 18, 20}, Range(21, 60));
    // The band up to 10 at interval 2 gives n = 2, 4, 6, 8 and 10, which are calls 3 to 11. The
    // later bands have interval 1, and from n = 21 the calls are past the table, where the last
    // interval goes on.
    const std::vector<int> fallbackShows = Concat({3, 5, 7, 9, 11}, Range(12, 60));
    struct Case {
        const char* text;
        std::vector<int> shows;
    };
    for (const Case& c : std::vector<Case>{{"[[9,3],[19,2],[1000000,1]]", defaultShows},
                                           {"[[19,2],[1000000,1],[9,3]]", defaultShows},
                                           {"[[1000000,1],[19,2],[9,3]]", defaultShows},
                                           {"[[10,2],[15,1],[20,1]]", fallbackShows},
                                           {"[[20,1],[10,2],[15,1]]", fallbackShows}}) {
        const auto s = InterstitialSchedule::Build(c.text);
        EXPECT_EQ(ShownCalls(s, 60), c.shows) << c.text;
    }
    // The table has one entry for each n from 0 through the highest bound, hence one more than
    // 1000000.
    EXPECT_EQ(InterstitialSchedule::Build("[[9,3],[19,2],[1000000,1]]").size(), 1'000'001u);
}

TEST(InterstitialScheduleTest, TextsThatDoNotReadFallBack) {
    const auto fallback = ShownCalls(InterstitialSchedule::Build(InterstitialSchedule::kFallback), 40);
    // One bad value spoils the whole text: a negative or fractional interval, or a bound given as
    // a string, yields the same pacing as text that is not JSON at all.
    for (const char* text : {"", "nonsense", "{}", "[1,2]", "[[9,-3]]", "[[9,3.5]]", "[[\"9\",3]]"})
        EXPECT_EQ(ShownCalls(InterstitialSchedule::Build(text), 40), fallback) << text;
}

TEST(InterstitialScheduleTest, PastTheEndTheLastIntervalPaces) {
    // Interval 0 or 1 in the last band: every call past the end shows.
    for (const char* text : {"[[4,2],[6,0]]", "[[4,2],[6,1]]"}) {
        const auto s = InterstitialSchedule::Build(text);
        // Bound 6 gives entries 0 to 6, so n = 7 is the first call answered by the last interval
        // instead of the table.
        EXPECT_EQ(s.size(), 7u);
        for (uint64_t n = 7; n < 30; ++n) EXPECT_TRUE(s.ShouldShow(n)) << text << " n=" << n;
    }
    // An interval of 0 gives no entry inside its band.
    const auto zero = InterstitialSchedule::Build("[[4,2],[6,0]]");
    EXPECT_FALSE(zero.ShouldShow(5));
    EXPECT_FALSE(zero.ShouldShow(6));
    // Interval 3 past the end: shows when n + 1 is a multiple of 3.
    const auto three = InterstitialSchedule::Build("[[4,3]]");
    // Call 4 comes from the table (n = 3), which ends at n = 4. After that n + 1 must divide by 3,
    // so the next show is call 6, just two calls later: the count does not carry over from the
    // last show in the table.
    EXPECT_EQ(ShownCalls(three, 15), (std::vector<int>{4, 6, 9, 12, 15}));
    // A huge counter (past 2^31) is answered, not turned negative.
    EXPECT_TRUE(InterstitialSchedule::Build("[[9,3],[19,2],[1000000,1]]").ShouldShow(5'000'000'000ull));
    // No schedule at all: the interval 3 applies from the start.
    EXPECT_EQ(ShownCalls(InterstitialSchedule{}, 9), (std::vector<int>{3, 6, 9}));
}

TEST(InterstitialScheduleTest, AShortPairEndsTheBuildThere) {
    bool complete = true;
    const auto s = InterstitialSchedule::Build("[[4,2],[8],[20,1]]", &complete);
    EXPECT_FALSE(complete);
    // Only [4,2] is used: entries 0 to 4, with shows at n = 2 and 4. Past them the kept interval 2
    // paces, so calls 6 and 8 show and call 7 does not; had [20,1] been read, call 7 would show
    // too.
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(s.lastDieFlag, 2u);
    EXPECT_EQ(ShownCalls(s, 8), (std::vector<int>{3, 5, 6, 8}));
}

class AdFlowTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // AdNetwork takes ownership, so the raw pointer kept for the tests is good until TearDown
        // sets another network.
        auto net = std::make_unique<ScriptedAdNetwork>();
        network = net.get();
        AdNetwork::Set(std::move(net));
        // The bridge and the counters outlive a single test, so they are put back to their initial
        // state here; otherwise an ad held or counted by an earlier test would change the expected
        // numbers.
        AdNetworkBridge::Instance() = AdNetworkBridge{};
        ADManager::counts = {};
        Reachability::Force(true);
        // The order of these rows matters. The charge times are expected from the fourth and fifth
        // rows by position, while the rewarded unit comes from the first row of the matching type,
        // so of the two type 1 rows "unit-ingame" must stay ahead of "unit-second".
        GameObject::Create("TableManager")
            ->AddComponent<TableManager>()
            ->LoadTables("{}", R"({"ad_list": [{"type": 4, "chargetime": 10, "advideokey_AOS": "unit-currency"},
                                   {"type": 1, "chargetime": 1, "advideokey_AOS": "unit-ingame"},
                                   {"type": 1, "advideokey_AOS": "unit-second"},
                                   {"type": 9, "chargetime": 7},
                                   {"type": 5, "chargetime": 720}]})",
                          "{}");
        watcher = GameObject::Create("watcher")->AddComponent<EventWatcher>(std::vector<GameEventType>{
            GameEventType::StartViewAds, GameEventType::EndViewAds, GameEventType::View_UI,
            GameEventType::LoadingUIControl, GameEventType::PlaySound, GameEventType::StopSound});
        ads = ADManager::Instance();
    }
    void TearDown() override {
        // The forced reachability, the network and the version are global, so they are undone here
        // for the suites that run afterwards in the same process.
        Reachability::Force(std::nullopt);
        AdNetwork::Set(nullptr);
        GameManager::version.reset();
        EngineFixture::TearDown();
    }
    // Runs the rewarded request to its answer; nullopt when no answer came.
    std::optional<bool> Rewarded(bool viewPressed, bool closeAd) {
        std::optional<bool> answer;
        // The callback writes to a local variable, so the request has to be answered before this
        // helper returns. With `viewPressed` false the answer is expected within CancelVideo
        // itself, without a frame passing.
        ads->ViewVideo(ADType::InGame, [&answer](bool ok) { answer = ok; });
        if (!viewPressed) {
            ads->CancelVideo();
            return answer;
        }
        ads->RealViewVideo();
        // The first frames let the ad load and open, the later ones let its close reach the
        // callback. Pass `closeAd` as false when no ad is expected to open.
        StepFrames(3);
        if (closeAd) network->CloseFullScreenAd();
        StepFrames(3);
        return answer;
    }

    ScriptedAdNetwork* network = nullptr;
    EventWatcher* watcher = nullptr;
    ADManager* ads = nullptr;
};

TEST_F(AdFlowTest, StartUpAsksForConsentThenLoadsABannerAndAnInterstitial) {
    network->consentRequired = true;
    ads->Init_Ads();
    // The second call must add nothing: the list below holds one start-up sequence, in order, with
    // consent settled before the network starts and the banner hidden as soon as it is loaded.
    ads->Init_Ads();
    EXPECT_EQ(network->calls,
              (std::vector<std::string>{"consent", "form", "init", "banner.create:skyhop-banner-main", "banner.load",
                                        "banner.hide", "interstitial.load:skyhop-interstitial-gameover"}));
    EXPECT_FALSE(network->BannerVisible());
    ads->ViewBanner();
    EXPECT_TRUE(network->BannerVisible());
    ads->CloseBanner();
    EXPECT_FALSE(network->BannerVisible());
    EXPECT_EQ(ADManager::counts.bannerShown, 1);
}

TEST_F(AdFlowTest, AConsentErrorSkipsTheFormAndStartsAnyway) {
    // Consent is required here, so the missing form is due to the failed update and not to a form
    // that was not needed.
    network->consentRequired = true;
    network->consentUpdateFails = true;
    ads->Init_Ads();
    EXPECT_EQ(network->Count("form"), 0);
    EXPECT_EQ(network->Count("init"), 1);
}

TEST_F(AdFlowTest, AFailedLoadIsRetriedAfterThirtySeconds) {
    network->fillInterstitial = false;
    ads->Init_Ads();
    EXPECT_EQ(network->Count("interstitial.load"), 1);
    // Time is counted at 60 frames a second. After 29 s there is still one load, and the 2 s below
    // cross the 30 s mark. The fill is switched on in between, so the retry is the load that ends
    // up held.
    StepFrames(60 * 29);
    EXPECT_EQ(network->Count("interstitial.load"), 1);
    network->fillInterstitial = true;
    StepFrames(60 * 2);
    EXPECT_EQ(network->Count("interstitial.load"), 2);
    EXPECT_TRUE(AdNetworkBridge::Instance().interstitialHeld);
}

TEST_F(AdFlowTest, TheGateShowsAtScheduledCallsAndEndsEveryCallWithEndViewAds) {
    GameManager::version = VersionCheck{};
    GameManager::version->Ad_Frequency = "[[9,3],[19,2],[1000000,1]]";
    ads->Init_Ads();
    uint64_t dieCount = 0;
    std::vector<int> shown;
    for (int call = 1; call <= 12; ++call) {
        // Taken before each call so that the check at the end of the loop proves exactly one
        // EndViewAds per call, whether an ad was shown or not.
        const size_t before = watcher->Count(GameEventType::EndViewAds);
        // The gate raises `dieCount` through the reference, so the first call is judged with n =
        // 0. That is why the shows land on calls 4, 7, 10 and 12, as in the schedule's first
        // worked example.
        InterstitialGate::ViewInterstitail(dieCount);
        if (network->FullScreenAdShown()) {
            shown.push_back(call);
            EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), before) << "the results wait for the ad";
            network->CloseFullScreenAd();
            StepFrames(2);
        }
        EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), before + 1) << "call " << call;
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 7, 10, 12}));
    EXPECT_EQ(dieCount, 12u);
    EXPECT_EQ(ADManager::counts.interstitial, 4);
    EXPECT_EQ(network->Count("interstitial.load"), 5);  // the first and one after every show
}

TEST_F(AdFlowTest, AnInterstitialNotLoadedOrNotClosedStillEndsTheWait) {
    GameManager::version = VersionCheck{};
    GameManager::version->Ad_Frequency = "[[1,1]]";
    // Starting at 1 makes the three calls below due under [[1,1]]: n = 1 lies in the band, and 2
    // and 3 are past its end at interval 1. A missing ad is then down to the ad state, not to the
    // pacing.
    uint64_t dieCount = 1;
    InterstitialGate::ViewInterstitail(dieCount);  // ads never started
    EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), 1u);

    // The load is requested but gets no answer, so nothing is held when the gate asks. EndViewAds
    // must come at once, without any frames, or the results would hang.
    network->answerLoads = false;
    ads->Init_Ads();
    InterstitialGate::ViewInterstitail(dieCount);  // started, but nothing loaded
    EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), 2u);

    network->answerLoads = true;
    // The unanswered request from the start is still the latest one, so a fresh load is asked for
    // by hand to have an ad to show.
    AdNetworkBridge::Instance().RequestInterstitial();
    InterstitialGate::ViewInterstitail(dieCount);
    ASSERT_TRUE(network->FullScreenAdShown());
    // The ad is left open on purpose. After 9 s the wait still holds, and the next 62 frames take
    // it past 10 s, where the event must come without a close.
    StepFrames(60 * 9);
    EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), 2u);
    StepFrames(60 * 1 + 2);
    EXPECT_EQ(watcher->Count(GameEventType::EndViewAds), 3u);
    EXPECT_FALSE(network->FullScreenAdShown());  // destroyed at the timeout
    // One more for each of the three calls, from 1 to 4: the count goes up even when no ad could
    // be shown.
    EXPECT_EQ(dieCount, 4u);
}

TEST_F(AdFlowTest, RewardedOutcomes) {
    ads->Init_Ads();
    // Offline: false at once, no popup, no loading overlay.
    Reachability::Force(false);
    std::optional<bool> offline;
    ads->ViewVideo(ADType::InGame, [&offline](bool ok) { offline = ok; });
    EXPECT_EQ(offline, std::optional<bool>(false));
    EXPECT_EQ(watcher->Count(GameEventType::View_UI), 0u);
    EXPECT_EQ(watcher->Count(GameEventType::LoadingUIControl), 0u);
    Reachability::Force(true);

    // Cancelled at the popup: false, and no ad is loaded.
    EXPECT_EQ(Rewarded(false, false), std::optional<bool>(false));
    EXPECT_EQ(watcher->Count(GameEventType::View_UI), 1u);
    EXPECT_EQ(network->Count("rewarded.load"), 0);

    // Closed by the player before the end: true; the first matching row's unit is asked for.
    EXPECT_EQ(Rewarded(true, true), std::optional<bool>(true));
    // Show is the last call on the network, so no new rewarded ad is loaded ahead after a close,
    // unlike the interstitial, which is loaded again after every show.
    EXPECT_EQ(network->calls.back(), "rewarded.show");
    EXPECT_EQ(network->Count("rewarded.load:unit-ingame"), 1);
    EXPECT_EQ(watcher->Count(GameEventType::LoadingUIControl), 2u);
    EXPECT_EQ(ADManager::counts.rewarded, 1);

    // The ad fails to show: false.
    network->rewardedFailsToShow = true;
    // There is no open ad to close in this case, so the answer has to come from the failed show
    // alone.
    EXPECT_EQ(Rewarded(true, false), std::optional<bool>(false));
}

TEST_F(AdFlowTest, OneRewardedAdAtATimeAndOneCloseRewardsOneRequest) {
    ads->Init_Ads();
    // Both the first and the second callback add to this, so a single close that answered two
    // requests would give 2.
    int paid = 0;
    std::optional<bool> first, second, third;
    ads->ViewVideo(ADType::Upgrade, [&](bool ok) { first = ok; paid += ok; });
    ads->RealViewVideo();
    StepFrames(1);  // loading
    // A second button pressed meanwhile (another screen's ad): refused, and it cannot ride along.
    ads->ViewVideo(ADType::Upgrade_Gacha, [&](bool ok) { second = ok; paid += ok; });
    // The refusal comes inside ViewVideo, before any frame, and leaves the first request pending.
    EXPECT_EQ(second, std::optional<bool>(false));
    ads->RealViewVideo();  // a second press of the notice's view button
    ads->CancelVideo();    // or its close button: neither touches the ad under way
    StepFrames(3);
    network->CloseFullScreenAd();
    StepFrames(3);
    EXPECT_EQ(first, std::optional<bool>(true));
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(network->Count("rewarded.show"), 1);
    // Once answered the next request goes through.
    ads->ViewVideo(ADType::Upgrade, [&](bool ok) { third = ok; });
    ads->CancelVideo();
    EXPECT_EQ(third, std::optional<bool>(false));
    EXPECT_FALSE(ads->rewardedPending());
}

TEST_F(AdFlowTest, TheMusicPlaysAgainAfterAFullScreenAd) {
    // Loads a sound table on top of the fixture's set-up, as the music can be looked up only when
    // BGM_1 has a row.
    TableManager::Instance()->LoadTables("{}", "{}", R"({"sound_list": [
      {"sound_type": "BGM", "sound_name": "BGM_1", "file_path": "sounds/", "file_name": "BGM_1.wav", "sound_size": 0.5, "loop": true}]})");
    AudioManager* audio = AudioManager::Instance();
    audio->Init();
    ads->Init_Ads();
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("BGM_1"));
    ASSERT_EQ(audio->PlayingMusicName(), "BGM_1");
    // Called on the manager directly, so neither the schedule nor the gate's count decides whether
    // this ad shows.
    ads->ViewInterstitail();
    ASSERT_TRUE(network->FullScreenAdShown());
    EXPECT_EQ(audio->PlayingMusicName(), "") << "silent under the ad";
    network->CloseFullScreenAd();
    StepFrames(2);
    EXPECT_EQ(audio->PlayingMusicName(), "BGM_1") << "the current music starts again";
    // The ad silences the music without touching the player's setting. If it switched the setting
    // off instead, the music could not be told apart from music the player had muted.
    EXPECT_TRUE(audio->IsPlayingBGM()) << "the player's switch is as it was";
}

TEST_F(AdFlowTest, ARewardedLoadThatNeverAnswersEndsAfterTenSeconds) {
    ads->Init_Ads();
    // Set after Init_Ads so that start-up loads as usual and just the rewarded load is left
    // without an answer.
    network->answerLoads = false;
    std::optional<bool> answer;
    ads->ViewVideo(ADType::Shop, [&answer](bool ok) { answer = ok; });
    ads->RealViewVideo();
    StepFrames(60 * 9);
    EXPECT_FALSE(answer.has_value());
    // 9 s plus 62 frames is a little over 10 s. The spare frames keep the check off the exact
    // boundary.
    StepFrames(60 + 2);
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_EQ(network->Count("rewarded.load:"), 1);  // no row for the placement: the empty unit id
}

TEST_F(AdFlowTest, ChargeTimesByRowPosition) {
    // The fourth row's chargetime 7 is taken in minutes, giving 420 s. The fifth row's 720 is
    // multiplied by 5 and by 10 for the two upgrade placements, giving 3600 s and 7200 s.
    EXPECT_EQ(ads->GetChargeTimeSec(ADType::Currency), 7 * 60);
    EXPECT_EQ(ads->GetChargeTimeSec(ADType::Upgrade), 720 * 5);
    EXPECT_EQ(ads->GetChargeTimeSec(ADType::Upgrade_Gacha), 720 * 10);
    // InGame belongs here although its rows carry chargetime 1: these placements get a fixed 1800
    // s whatever the table says.
    for (ADType t : {ADType::InGame, ADType::GameOver, ADType::Daily, ADType::Quest, ADType::Shop})
        EXPECT_EQ(ads->GetChargeTimeSec(t), 1800);
}

}  // namespace
