/*
 * Carries the progress record's text between DataManager and one cloud slot. Saving and loading
 * share OpenSlot: the caller sets m_saving first, and once the slot is open the callback either
 * commits the current text or reads the slot's bytes and hands them to MergeLoadedText. The
 * service answers through callbacks, so lastResult holds the final outcome only after they have
 * run.
 */
#include "progress/CloudSaveSystem.h"

#include "engine/Log.h"
#include "progress/DataManager.h"
#include "progress/UI_SavedGames.h"
#include "services/GameServiceManager.h"
#include "services/OnlineServices.h"

CloudSaveSystem& CloudSaveSystem::Instance() {
    static CloudSaveSystem system;
    return system;
}

bool CloudSaveSystem::Authenticated() { return GameServiceManager::IsLogin(); }

void CloudSaveSystem::Toast(const std::string& captionKey) { GameServiceManager::Alert(captionKey); }

void CloudSaveSystem::showSaveUI() {
    UI_SavedGames::Show({OnlineServices::LocalUserName() + "'s saves", 1, true, true},
                        [this] { SaveToCloud(); });
}

void CloudSaveSystem::showLoadUI() {
    UI_SavedGames::Show({OnlineServices::LocalUserName() + "'s loads", 1, false, true},
                        [this] { LoadFromCloud(); });
}

void CloudSaveSystem::SaveToCloud() {
    // A signed-out save ends silently, leaving lastResult and m_saving as they were.
    if (!Authenticated()) return;
    m_saving = true;
    OpenSlot();
}

void CloudSaveSystem::LoadFromCloud() {
    m_saving = false;
    OpenSlot();
}

void CloudSaveSystem::OpenSlot() {
    OnlineServices::OpenSavedGame(kSlotName, [this](bool ok, SavedGameHandle handle) {
        if (!ok) {
            lastResult = "open failed";
            Toast("warning_0018");
            return;
        }
        if (m_saving) {
            saveString = DataManager::GetUserDataString().value_or("");
            Toast("warning_0015");
            // Set before the commit, so a write that fails, even from inside the call, has the
            // last word with "save failed".
            lastResult = "saved";
            OnlineServices::CommitSavedGame(handle, saveString, [this](bool written) {
                if (written) return;
                lastResult = "save failed";
                Toast("warning_0017");
            });
            return;
        }
        OnlineServices::ReadSavedGame(handle, [this](bool read, std::string bytes) {
            if (!read) {
                lastResult = "read failed";
                Toast("warning_0018");
                return;
            }
            // A slot with no bytes changes neither the record nor saveString.
            if (bytes.empty()) {
                lastResult = "empty";
                return;
            }
            MergeLoadedText(bytes);
        });
    });
}

void CloudSaveSystem::MergeLoadedText(const std::string& text) {
    if (text.empty()) {
        lastResult = "empty";
        Toast("warning_0018");
        return;
    }
    // Kept before parsing, so saveString holds the loaded text even when it turns out unreadable.
    saveString = text;
    if (!DataManager::SetUserDataString(text)) {
        // The copy does not read: progress stays, and the player hears why nothing changed.
        lastResult = "unreadable";
        Toast("warning_0018");
        return;
    }
    lastResult = "loaded";
    Toast("warning_0016");
}
