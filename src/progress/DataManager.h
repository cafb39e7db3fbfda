#pragma once
// Owner of the one live progress record: loads it from the stored setting "UserData" on first
// use, writes it back at the game's fixed saving moments, and replaces it with a copy loaded
// from elsewhere (the cloud) only when that copy reads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "progress/UserData.h"

class DataManager {
public:
    // Where a stored text that could not be read, or was read with members skipped, is kept
    // unchanged before the next save replaces it (the last such text only).
    static constexpr const char* kUnreadableKey = "UserData_unreadable";
    // Where this device's own record is kept when a copy from elsewhere replaces it (the last
    // such record only), so that a cloud load after linking to another player loses nothing.
    static constexpr const char* kReplacedKey = "UserData_replaced";

    // The live record; the first use loads it with the device id as the older form's password.
    static UserData& GetData();
    static bool IsNull() { return gameData == nullptr; }
    // Writes the live record's text to the stored setting; nothing when none is loaded.
    static void SetUserData();
    static std::optional<std::string> GetUserDataString();
    // Replaces the live record from `text` (plain JSON, else the older enciphered form), else
    // with a new player's record; true when `text` was read. Boost levels are repaired.
    static bool UpdateUserDataString(const std::string& password, const std::string& text);
    // A text loaded from elsewhere: only when it reads does it replace the live record, which
    // is then saved; the record it replaces is kept under kReplacedKey first. True when it did.
    static bool SetUserDataString(const std::string& text);
    // Debug reset: every stored setting deleted, then a first-use load (a new player).
    static void TestAuth();

    // The record a text holds, plain or enciphered with `password`; nullopt when neither reads.
    // Members dropped while reading are named in `skipped`.
    static std::optional<UserData> ReadUserDataText(std::string_view text, std::string_view password,
                                                    kp::SkipList* skipped = nullptr);
    // A new player's record from the loaded tables (none loaded: no rows).
    static UserData CreateNewUserData();

    // After a damaged settings store was replaced at start: whether the progress record came
    // back from it (loading the record first); nullopt when no store was replaced.
    static std::optional<bool> ProgressRecovered();

    // Forgets the live record without saving it (tests, and a fresh start).
    static void ResetForTests() { gameData.reset(); }

private:
    static void Load();
    static void Replace(UserData record);

    static inline std::unique_ptr<UserData> gameData;
    static inline bool storedRecordRead_ = false;  // the first-use load read a stored record
};
