/*
 * Builds a new player's record from the data tables and converts a record to and from its stored
 * text. CreateNew starts from the bare field values and lets one helper per sub-record add entries
 * for the table rows. FromJsonText starts from the same bare values but runs no helper, so a text
 * without coins loads with 0, not the 100 of a new player.
 */
#include "progress/UserData.h"

#include <algorithm>

#include "core/TimeUtils.h"

namespace {
void FillCharacters(UserData::CharacterInfo& info, const std::vector<Character_Node>& rows) {
    for (const Character_Node& row : rows) {
        // A link character waits for its link to be opened, as a quest character for its quest.
        if (row.char_type == CharacterPurchaseType::FREE && !row.quest_open && !row.HasLink()) {
            if (!info.HasCharacter(row.idx)) info.ownedCharacterList.push_back(row.idx);
            // 0 stands for no selection, so the first free row wins: with free idx 3 and 5, both
            // are owned and 3 is selected.
            if (info.currentCharacter == 0) info.currentCharacter = row.idx;
        }
        if (row.char_type == CharacterPurchaseType::POINT && !info.ScoreAddCharacterList.contains(row.idx)) {
            info.ScoreAddCharacterList[row.idx] = row.char_price;
            info.ScoreAddCharacterTypeList[row.idx] = std::string(kp::EnumName(row.type).value_or(""));
        }
    }
}

void FillAchievements(UserData::AchievementInfo& info, const std::vector<Achievement_Node>& rows) {
    for (const Achievement_Node& row : rows)
        info.achievementCompleteList.try_emplace(row.android_code, false);
    for (const auto& [key, name] : KpEnumNamesOf(static_cast<UserActionType*>(nullptr))) {
        (void)name;
        info.achievementData.try_emplace(key);
    }
}

void FillQuests(UserData::QuestInfo& info, const std::vector<Quest_Node>& rows) {
    for (const Quest_Node& row : rows) {
        UserData::QuestProgressInfo entry;
        entry.quest_index = row.idx;
        entry.quest_id = row.quest_id;
        // Entries follow table order, because currentProgressIndex is a position in this list.
        info.progressList.push_back(std::move(entry));
    }
}

void FillCurrency(UserData::CurrencyInfo& info, const std::vector<Currency_Node>& rows) {
    for (const Currency_Node& row : rows)
        if (row.purchase_type == PurchaseType::ADS)
            info.lastAdsTimeDict.try_emplace(row.idx, DateTime::MinValue());
}
}  // namespace

UserData UserData::CreateNew(const TableContext_Data& tables) {
    UserData data;
    data.commonInfo.coin = 100;
    data.commonInfo.isTutorial = true;
    FillCharacters(data.characterInfo, tables.character_list);
    FillAchievements(data.achievementInfo, tables.achievement_list);
    FillQuests(data.questInfo, tables.quest_list);
    // With today set to now, CheckDayChange sees no new day yet, while todayAttend is still false,
    // so the first reward is open at once.
    data.attendInfo.today = TimeUtils::LocalNow();
    FillCurrency(data.currencyInfo, tables.currency_list);
    data.commonInfo.InitUpdateItemLevel();
    return data;
}

std::string UserData::ToJsonText() {
    logInfo.InstallDate();
    return KpJson::Serialize(*this);
}

std::optional<UserData> UserData::FromJsonText(std::string_view text, kp::SkipList* skipped) {
    UserData data;  // bare: members missing from the text keep these values
    // A failed read drops the partly filled record.
    if (!KpJson::Deserialize(text, data, skipped)) return std::nullopt;
    return data;
}
