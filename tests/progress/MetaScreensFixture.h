#pragma once
// The shop, upgrade and quest screens on the real templates, with tables made for them, a game
// clock the test moves, and rewarded ads answered by the test.
#include <functional>
#include <string>
#include <vector>

#include "core/TimeUtils.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/UrlOpener.h"
#include "progress/MetaAds.h"
#include "progress/UIControllerFixture.h"

// Characters: 1 free (selected), 3 for 500 coins, 6 for 3 ads, 14 by a best score of 500 (also
// unlocked by the shop's fixed score list), 10 by 1000 points, 20 free behind an outside link,
// 21 free behind quest Q_GIFT, 8 only from chests. The fifth ad row gives the upgrade placements
// their charge times (6 and 12 hours); the chest always gives 30 coins.
inline constexpr const char* kMetaDataTable = R"({
  "character_list": [
    {"idx": 1, "type": "KOVA", "char_name": "char_name_1", "char_type": "FREE"},
    {"idx": 3, "type": "KOVA", "char_name": "char_name_3", "char_atlas_name": "Character4", "char_image_type": "A", "char_type": "COIN", "char_price": 500},
    {"idx": 8, "type": "KOVA", "char_type": "GACHA"},
    {"idx": 10, "type": "LUMI", "char_type": "POINT", "char_price": 1000},
    {"idx": 20, "type": "LUMI", "char_type": "FREE", "url_link": "https://example.com/skyhop"},
    {"idx": 21, "type": "LUMI", "char_type": "FREE", "quest_open": true, "quest_id": "Q_GIFT"},
    {"idx": 6, "type": "SPECIAL", "char_type": "ADS", "char_price": 3},
    {"idx": 14, "type": "SPECIAL", "char_type": "POINT", "char_price": 500}
  ],
  "quest_list": [
    {"idx": 1, "quest_id": "Q_PLAY", "quest_caption": "quest_play", "quest_type": "PLAY", "quest_count": 2, "reward_type": "COIN", "reward_value": 50},
    {"idx": 2, "quest_id": "Q_STAGE", "quest_caption": "quest_stage", "quest_type": "STAGE", "quest_count": 3, "reward_type": "ITEM", "reward_value": 1},
    {"idx": 3, "quest_id": "Q_GIFT", "quest_caption": "quest_score", "quest_type": "ASCORE", "quest_count": 1500, "reward_type": "CHARACTER", "reward_value": 21}
  ],
  "boost_list": [{"idx": 1, "boost_resource": "boost_0001", "boost_type": "JETPACK"}],
  "gacha_list": [{"idx": 1, "reward_type": "COIN", "reward_count": 30, "probability": 1}],
  "ad_list": [
    {"idx": 1, "type": 1, "chargetime": 30}, {"idx": 2, "type": 2, "chargetime": 30},
    {"idx": 3, "type": 3, "chargetime": 30}, {"idx": 4, "type": 4, "chargetime": 10},
    {"idx": 5, "type": 5, "chargetime": 4320}
  ]
})";

// Captions the tests read back; every language column holds the same text.
inline std::string MetaCaptionTable() {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"etc_001", "MAX"},
        {"etc_007", "+{0} s"},
        {"etc_013", "Fever lasts {0} seconds longer."},
        {"etc_002", "{0} footholds"},
        {"etc_020", " pts"},
        {"inappprice_0001", "Watch Ad"},
        {"quest_play", "Play {0} runs"},
        {"adgacha_0001", "Free chest!"}};
    std::string out = R"({"caption_all": [)";
    for (size_t i = 0; i < rows.size(); ++i) {
        out += std::string(i ? "," : "") + R"({"caption_id": ")" + rows[i].first + '"';
        for (const char* col : {"en", "kr", "pt", "sp", "fr", "de", "jp", "cn", "pl", "idn"})
            out += std::string(R"(, "caption_)") + col + R"(": ")" + rows[i].second + '"';
        out += "}";
    }
    return out + "]}";
}

class MetaScreensFixture : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        TableManager::Instance()->LoadTables(MetaCaptionTable(), kMetaDataTable, "{}");
        now = DateTime::FromParts(2026, 3, 5, 10, 0, 0, 0, DateTime::Kind::Utc);
        TimeUtils::tzOverride = 0;
        TimeUtils::deviceUtcNow = [this] { return now; };
        MetaAds::scriptedAnswer = [this](ADType type, std::function<void(bool)> done) {
            adsAsked.push_back(type);
            done(adAnswer);
        };
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Boot();
    }
    void TearDown() override {
        MetaAds::scriptedAnswer = nullptr;
        UrlOpener::SetHandler(nullptr);
        UIControllerFixture::TearDown();
    }

    template <typename Screen>
    Screen* Open(PrefabName name) {
        View(name);
        StepFrames(10);  // lists centre a moment after the shop opens
        GameObject* o = ui->GetObject(name);
        return o ? o->GetComponent<Screen>() : nullptr;
    }
    // The game clock runs on real time: move it, then let one frame see it.
    void Wait(double seconds) {
        clock->Advance(seconds - 1.0 / 60.0);
        StepFrames(1);
    }
    static UserData& Data() { return DataManager::GetData(); }
    static std::string Stored() { return PlayerPrefs::GetString("UserData"); }
    static std::optional<UserData> StoredRecord() { return UserData::FromJsonText(Stored()); }

    DateTime now;
    bool adAnswer = true;
    std::vector<ADType> adsAsked;
    std::vector<std::string> opened;
};
