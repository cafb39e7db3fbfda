/*
 * Sends the player's score to the document store and turns stored documents back into ranking
 * rows, through OnlineServices. Replies arrive in callbacks holding a ComponentRef, so a late one
 * finds a null pointer once the component is gone and leaves its members alone. Ranking documents
 * pass through RowOf, and the top list through Sort as well, before they land in rankingList or
 * MyData. Update starts the configuration fetch, with versionChecked as the latch that
 * RetryVersionCheck releases after a failure.
 */
#include "services/RankingManager.h"

#include <algorithm>

#include "core/Culture.h"
#include "core/GameManager.h"
#include "core/TimeUtils.h"
#include "engine/Log.h"
#include "services/AnalyticsManager.h"
#include "services/GameServiceManager.h"
#include "services/OnlineServices.h"

using nlohmann::json;

namespace {
// The range test comes before the cast: "2147483647" converts, while "2147483648" gives nullopt
// instead of wrapping to a negative score.
std::optional<int32_t> IntOfText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto n = Culture::ParseInteger(*text);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*n);
}

// The pointer leads into doc.fields, so it is good only while the document lives unchanged.
const json* Field(const StoreDocument& doc, const char* name) {
    auto it = doc.fields.find(name);
    return it == doc.fields.end() ? nullptr : &*it;
}
}  // namespace

void RankingManager::Awake() { GameObject::DontDestroyOnLoad(&gameObject()); }

bool RankingManager::Ready() { return AnalyticsManager::isInitServices; }

void RankingManager::ReportScore(int32_t score) {
    // A score reported while one of these conditions fails is dropped here, not queued. The user
    // id is the document's key, so it must not be empty.
    if (!GameServiceManager::IsLogin() || !Ready() || OnlineServices::LocalUserId().empty()) return;
    const auto& progress = GameServiceManager::progress();
    // Each value sits in an object with one key naming its type, the shape FieldText and
    // FieldTimestamp accept: 1200 goes out as {"integer": 1200} and would read back as "1200".
    json fields = {{"Nick", {{"string", OnlineServices::LocalUserName()}}},
                   {"Score", {{"integer", score}}},
                   {"Date", OnlineServices::TimestampField(DateTime::UtcNow())},
                   {"Icon", {{"integer", progress.currentCharacter ? progress.currentCharacter() : 0}}}};
    OnlineServices::SetDocument("RANK", OnlineServices::LocalUserId(), fields, nullptr);
}

std::optional<RankingData> RankingManager::RowOf(const StoreDocument& doc) {
    const json *nick = Field(doc, "Nick"), *score = Field(doc, "Score"), *date = Field(doc, "Date"),
               *icon = Field(doc, "Icon");
    if (!nick || !score || !date || !icon) return std::nullopt;
    RankingData row;
    auto nickText = OnlineServices::FieldText(*nick);
    auto scoreValue = IntOfText(OnlineServices::FieldText(*score));
    // FieldTimestamp gives universal time, which makes the dates comparable in Sort.
    auto when = OnlineServices::FieldTimestamp(*date);
    auto idx = IntOfText(OnlineServices::FieldText(*icon));
    // One value that does not convert rejects the whole row: a Score of 3000000000 is beyond
    // int32, and 1.5 has no FieldText.
    if (!nickText || !scoreValue || !when || !idx) return std::nullopt;
    row.nick = *nickText;
    row.score = *scoreValue;
    row.date = *when;
    row.idx = *idx;
    return row;
}

void RankingManager::Sort(std::vector<RankingData>& rows) {
    // Scores 900 at 10:00, 900 at 09:00 and 1000 come out as 1000, 900 at 09:00, 900 at 10:00.
    // Rows equal in both keep their incoming order.
    std::stable_sort(rows.begin(), rows.end(), [](const RankingData& a, const RankingData& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.date < b.date;
    });
}

void RankingManager::GetTop100Ranking(std::function<void()> callback) {
    if (!Ready()) {
        if (callback) callback();
        return;
    }
    // Emptied before the query, so a failed one leaves an empty list rather than old rows.
    rankingList.clear();
    ComponentRef<RankingManager> self(this);
    OnlineServices::QueryOrdered("RANK", "Score", kTopCount,
                                 [self, callback = std::move(callback)](bool ok, std::vector<StoreDocument> docs) {
                                     RankingManager* me = self.get();
                                     if (me && ok) {
                                         size_t skipped = 0;
                                         for (const StoreDocument& d : docs) {
                                             if (auto row = RowOf(d)) me->rankingList.push_back(std::move(*row));
                                             else ++skipped;
                                         }
                                         if (skipped) LOG_WARN("ranking: {} unreadable rows left out", skipped);
                                         // The query orders by Score alone; this adds the date
                                         // rule for ties.
                                         Sort(me->rankingList);
                                     }
                                     if (callback) callback();
                                 });
}

void RankingManager::GetMyRanking(std::function<void()> callback) {
    // Cleared first, so GetMyData returns its placeholder until a new row has been read, also
    // after an early return or a failure.
    SetMyData = false;
    if (!GameServiceManager::IsLogin() || !Ready() || OnlineServices::LocalUserId().empty()) {
        if (callback) callback();
        return;
    }
    ComponentRef<RankingManager> self(this);
    OnlineServices::GetDocument("RANK", OnlineServices::LocalUserId(),
                                [self, callback = std::move(callback)](bool ok, StoreDocument doc) {
                                    RankingManager* me = self.get();
                                    if (me && ok)
                                        if (auto row = RowOf(doc)) {
                                            me->MyData = std::move(*row);
                                            me->SetMyData = true;
                                        }
                                    if (callback) callback();
                                });
}

RankingData RankingManager::GetMyData() const {
    if (SetMyData) return MyData;
    RankingData placeholder;
    placeholder.nick = "No Data";
    placeholder.date = TimeUtils::NOW();
    return placeholder;
}

void RankingManager::Update() {
    if (!GameManager::version || !Ready() || versionChecked) return;
    // Set before the request goes out; otherwise the following Updates would send more while the
    // answer is pending.
    versionChecked = true;
    ComponentRef<RankingManager> self(this);
    OnlineServices::GetDocument("Version", "Version", [self](bool ok, StoreDocument doc) {
        RankingManager* me = self.get();
        if (!me) return;
        if (!ok) {
            // versionChecked stays true during the wait, which spaces the attempts at least
            // kVersionRetrySeconds apart.
            me->StartRoutine(me->RetryVersionCheck());
            return;
        }
        ApplyVersionDocument(doc);
    });
}

Routine RankingManager::RetryVersionCheck() {
    co_await RealSeconds{kVersionRetrySeconds};
    ResetVersionCheck();
}

void RankingManager::ApplyVersionDocument(const StoreDocument& doc) {
    if (!GameManager::version) return;
    VersionCheck& v = *GameManager::version;
    for (const auto& [name, typed] : doc.fields.items()) {
        auto text = OnlineServices::FieldText(typed);
        // An unreadable field is skipped and the record keeps its earlier value.
        if (!text) continue;
        if (name == "Ad_Frequency") v.Ad_Frequency = *text;
        else if (name == "Android_version_key") v.Android_version_key = *text;
        else if (name == "IOS_version_key") v.IOS_version_key = *text;
        else if (name == "FORCE_UPDATE_AOS" || name == "FORCE_UPDATE_IOS") {
            // FieldText spells JSON booleans "True" and "False"; the lower-case forms can come
            // from string fields. Other text, such as "1", leaves the flag as it was.
            bool& flag = name == "FORCE_UPDATE_AOS" ? v.FORCE_UPDATE_AOS : v.FORCE_UPDATE_IOS;
            if (*text == "True" || *text == "true") flag = true;
            else if (*text == "False" || *text == "false") flag = false;
        } else if (name == "Shop_Ad_Time") {
            if (auto n = VersionCheck::ShopAdTimeOf(*text)) v.Shop_Ad_Time = *n;
        }
    }
    GameManager::SetVersionCheck();
    LOG_INFO("remote configuration: newest version {}", v.Android_version_key);
}
