#pragma once
// Copies the progress record to and from the one cloud slot "game_save_name" of the game
// service, with the selection popup in front, and reports every outcome with a toast.
#include <functional>
#include <string>

class CloudSaveSystem {
public:
    static constexpr const char* kSlotName = "game_save_name";

    static CloudSaveSystem& Instance();

    bool m_saving = false;
    std::string saveString;            // the last text written to or read from the cloud
    std::string lastResult;            // "saved", "loaded", "save failed", … (for the report)

    // The selection popup: "{name}'s saves" (create allowed) or "{name}'s loads".
    void showSaveUI();
    void showLoadUI();
    void SaveToCloud();
    void LoadFromCloud();
    static bool Authenticated();

    // A text read from the slot: replaces the record only when it reads (then saved); toasts.
    void MergeLoadedText(const std::string& text);

private:
    void OpenSlot();
    static void Toast(const std::string& captionKey);
};
