/*
 * Holds the player's progress record in memory and moves it between that copy and the stored text.
 * GetData loads it on first use; Load goes through UpdateUserDataString, which puts a record in
 * place whether or not the text reads, while SetUserDataString accepts a text only if it reads.
 * Both read through ReadUserDataText and install through Replace. Changes made in memory stay
 * there until SetUserData writes them.
 */
#include "progress/DataManager.h"

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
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
    storedRecordRead_ = UpdateUserDataString(DeviceId::deviceUniqueIdentifier(), text);
}

std::optional<bool> DataManager::ProgressRecovered() {
    if (!PlayerPrefs::LastRecovery()) return std::nullopt;
    // Triggers Load if no record is held yet, since that sets the answer returned below.
    GetData();
    return storedRecordRead_;
}

void DataManager::SetUserData() {
    // Leaving the app before a record exists must not write anything over the stored text.
    if (!gameData) return;
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::UserData, gameData->ToJsonText());
}

std::optional<std::string> DataManager::GetUserDataString() {
    if (!gameData) return std::nullopt;
    return gameData->ToJsonText();
}

// Tries the text as it stands first and deciphers it only if that fails, so both forms are
// accepted. The caller's skipped list is written only on success.
std::optional<UserData> DataManager::ReadUserDataText(std::string_view text, std::string_view password,
                                                      kp::SkipList* skipped) {
    if (text.empty()) return std::nullopt;
    kp::SkipList notes;
    std::optional<UserData> read = UserData::FromJsonText(text, &notes);
    if (!read)
        if (auto deciphered = KpUtil::DecryptString(text, password)) {
            // Notes from the failed plain reading are dropped, so the caller hears only of members
            // skipped in the reading that succeeded.
            notes.clear();
            read = UserData::FromJsonText(*deciphered, &notes);
        }
    if (read && skipped) *skipped = std::move(notes);
    return read;
}

UserData DataManager::CreateNewUserData() {
    // Used when there are no tables, so a record can still be created.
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

// Returns whether the text was read, not whether a record exists. An empty text, as on a first
// start, counts as unread but is neither kept for recovery nor logged.
bool DataManager::UpdateUserDataString(const std::string& password, const std::string& text) {
    kp::SkipList skipped;
    std::optional<UserData> read = ReadUserDataText(text, password, &skipped);
    const bool isRead = read.has_value();
    // The next save would overwrite this text (with a new record, or without what was skipped);
    // keep it for recovery first.
    if (!isRead && !text.empty()) {
        KpUtil::PlayerPrefs_Set(std::string(kUnreadableKey), text);
        LOG_WARN("stored progress ({} bytes) could not be read; kept under \"{}\", starting a new record",
                 text.size(), kUnreadableKey);
    } else if (isRead && !skipped.empty()) {
        KpUtil::PlayerPrefs_Set(std::string(kUnreadableKey), text);
        LOG_WARN("stored progress ({} bytes) was read with members skipped ({}); kept under \"{}\", going on "
                 "with what was read",
                 text.size(), kp::JoinSkipped(skipped), kUnreadableKey);
    }
    Replace(isRead ? std::move(*read) : CreateNewUserData());
    return isRead;
}

bool DataManager::SetUserDataString(const std::string& text) {
    kp::SkipList skipped;
    std::optional<UserData> read = ReadUserDataText(text, DeviceId::deviceUniqueIdentifier(), &skipped);
    if (!read) {
        LOG_WARN("loaded progress ({} bytes) could not be read; the current record stays", text.size());
        return false;
    }
    if (!skipped.empty()) LOG_WARN("loaded progress was read with members skipped ({})", kp::JoinSkipped(skipped));
    if (gameData) {
        // Has to come before Replace, which overwrites the record in place and would lose any
        // changes not yet saved.
        KpUtil::PlayerPrefs_Set(std::string(kReplacedKey), gameData->ToJsonText());
        LOG_INFO("this device's progress is kept under \"{}\" before the loaded copy replaces it", kReplacedKey);
    }
    Replace(std::move(*read));
    SetUserData();
    return true;
}

void DataManager::TestAuth() {
    const std::string text = KpUtil::PlayerPrefabs_AuthRemove(PlayerPrefsKey::UserData, "");
    UpdateUserDataString(DeviceId::deviceUniqueIdentifier(), text);
}
