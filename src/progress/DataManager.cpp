#include "progress/DataManager.h"

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/platform/DeviceId.h"
#include "progress/UserDataTables.h"

UserData& DataManager::GetData() {
    if (!gameData) Load();
    return *gameData;
}

void DataManager::Load() {
    // From now on leaving the app (pause or quit) saves the record.
    GameManager::onSaveOnLeave = &DataManager::SetUserData;
    const std::string text = KpUtil::PlayerPrefs_Get(PlayerPrefsKey::UserData, "");  // stores "" when absent
    UpdateUserDataString(DeviceId::deviceUniqueIdentifier(), text);
}

void DataManager::SetUserData() {
    if (!gameData) return;
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::UserData, gameData->ToJsonText());
}

std::optional<std::string> DataManager::GetUserDataString() {
    if (!gameData) return std::nullopt;
    return gameData->ToJsonText();
}

std::optional<UserData> DataManager::ReadUserDataText(std::string_view text, std::string_view password) {
    if (text.empty()) return std::nullopt;
    if (auto plain = UserData::FromJsonText(text)) return plain;
    if (auto deciphered = KpUtil::DecryptString(text, password)) return UserData::FromJsonText(*deciphered);
    return std::nullopt;
}

UserData DataManager::CreateNewUserData() {
    static const TableContext_Data kNoTables;
    const TableContext_Data* tables = UserDataTables::Data();
    return UserData::CreateNew(tables ? *tables : kNoTables);
}

void DataManager::Replace(UserData record) {
    // In place, so references held by screens see the new record instead of dangling.
    if (gameData)
        *gameData = std::move(record);
    else
        gameData = std::make_unique<UserData>(std::move(record));
    gameData->commonInfo.InitUpdateItemLevel();
}

bool DataManager::UpdateUserDataString(const std::string& password, const std::string& text) {
    std::optional<UserData> read = ReadUserDataText(text, password);
    const bool isRead = read.has_value();
    if (!isRead && !text.empty()) {
        // A new record would overwrite this text at the next save; keep it for recovery first.
        KpUtil::PlayerPrefs_Set(std::string(kUnreadableKey), text);
        LOG_WARN("stored progress ({} bytes) could not be read; kept under \"{}\", starting a new record",
                 text.size(), kUnreadableKey);
    }
    Replace(isRead ? std::move(*read) : CreateNewUserData());
    return isRead;
}

bool DataManager::SetUserDataString(const std::string& text) {
    std::optional<UserData> read = ReadUserDataText(text, DeviceId::deviceUniqueIdentifier());
    if (!read) {
        LOG_WARN("loaded progress ({} bytes) could not be read; the current record stays", text.size());
        return false;
    }
    Replace(std::move(*read));
    SetUserData();
    return true;
}

void DataManager::TestAuth() {
    const std::string text = KpUtil::PlayerPrefabs_AuthRemove(PlayerPrefsKey::UserData, "");
    UpdateUserDataString(DeviceId::deviceUniqueIdentifier(), text);
}
