/*
 * Checks how a caption key becomes text: the device language selects a column of the loaded table,
 * and the key selects a row. SetUp loads a small table into the shared TableManager, and tests
 * steer the language through an override. The last test follows the text into a label through
 * CaptionSetter, whose hooks are static and are cleared in TearDown.
 */
#include <gtest/gtest.h>

#include "core/KpUtil.h"
#include "engine/platform/SystemLanguage.h"
#include "support/EngineFixture.h"
#include "tables/CaptionSetter.h"
#include "tables/TableManager.h"

namespace {

// The repeated id checks which row wins. The last row has English alone, to tell an empty caption
// from a missing key.
const char* kCaptions = R"({"caption_all": [
    {"caption_id": "lobby_0001", "caption_en": "Start", "caption_kr": "시작", "caption_pt": "Jogar",
     "caption_sp": "Jugar", "caption_fr": "Jouer", "caption_de": "Los", "caption_jp": "スタート",
     "caption_cn": "开始", "caption_pl": "Graj", "caption_idn": "Mulai"},
    {"caption_id": "lobby_0001", "caption_en": "Later duplicate", "caption_kr": "나중"},
    {"caption_id": "btn_0002", "caption_en": "Close"}]})";

class CaptionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tm = TableManager::Instance();
        tm->LoadTables(kCaptions, "{}", "{}");
    }
    void TearDown() override {
        // The override is global and would otherwise set the language of later tests.
        Platform::SetLanguageOverride("");
        CaptionSetter::findLabel = nullptr;
        CaptionSetter::setLabelText = nullptr;
        EngineFixture::TearDown();
    }
    TableManager* tm = nullptr;
};

TEST_F(CaptionTest, TheDeviceLanguagePicksTheColumn) {
    // Languages without a column, and the "C" locale, fall back to English. The zh codes, with or
    // without a region, share the one Chinese column.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "Start"}, {"ko_KR.UTF-8", "시작"}, {"pt_BR", "Jogar"}, {"es", "Jugar"},
        {"fr_FR", "Jouer"},       {"de_DE", "Los"},       {"ja_JP", "スタート"}, {"pl_PL", "Graj"},
        {"id_ID", "Mulai"},       {"zh_CN.UTF-8", "开始"}, {"zh_TW", "开始"},   {"zh", "开始"},
        {"it_IT", "Start"},       {"ru_RU", "Start"},     {"C", "Start"},
    };
    for (auto [code, text] : cases) {
        Platform::SetLanguageOverride(code);
        EXPECT_EQ(tm->GetCaption("lobby_0001"), text) << code;
    }
}

TEST_F(CaptionTest, FirstRowWinsAndMissingKeysShowTheKey) {
    EXPECT_EQ(tm->GetCaption("lobby_0001", SystemLanguage::English), "Start");
    EXPECT_EQ(tm->GetCaption("lobby_0001", SystemLanguage::Korean), "시작");
    EXPECT_EQ(tm->GetCaption("warning_0099", SystemLanguage::English), "warning_0099");
    EXPECT_EQ(tm->GetCaption("btn_0002", SystemLanguage::Korean), "");  // present but empty: no fall-back
    EXPECT_EQ(tm->captionDict.size(), 11u);
    EXPECT_EQ(tm->captionDict.at(SystemLanguage::ChineseSimplified).dict.at("lobby_0001"), "开始");
}

TEST_F(CaptionTest, WithoutACaptionTableEveryKeyShowsItself) {
    // Loading again replaces the table from SetUp, so its captions must be gone.
    tm->LoadTables("{}", "{}", "{}");
    EXPECT_TRUE(tm->captionDict.empty());
    EXPECT_EQ(tm->GetCaption("lobby_0001"), "lobby_0001");
}

struct FakeLabel : Component {
    std::string text = "unset";
};

TEST_F(CaptionTest, CaptionSetterFillsItsLabelEachTimeItIsEnabled) {
    CaptionSetter::UseLabelType<FakeLabel>();
    Platform::SetLanguageOverride("ko");
    GameObject* obj = GameObject::Create("title");
    // The label is added before the setter, which fills it as soon as it is added.
    FakeLabel* label = obj->AddComponent<FakeLabel>();
    obj->AddComponent<CaptionSetter>("lobby_0001");
    EXPECT_EQ(label->text, "시작");
    // Switching the object off and on makes the setter look its caption up again, now in French.
    obj->SetActive(false);
    Platform::SetLanguageOverride("fr");
    obj->SetActive(true);
    EXPECT_EQ(label->text, "Jouer");

    GameObject* blank = GameObject::Create("blank");
    FakeLabel* untouched = blank->AddComponent<FakeLabel>();
    blank->AddComponent<CaptionSetter>();  // no code: the label keeps its text
    EXPECT_EQ(untouched->text, "unset");
    GameObject::Create("no label")->AddComponent<CaptionSetter>("lobby_0001");  // nothing to fill
}

}  // namespace
