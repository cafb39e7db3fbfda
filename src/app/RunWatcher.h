#pragma once
// Plays a fetched run replay (a ranking row's verified run) on the game's own scene: the replay's
// character and profile, its recorded decisions in their ticks, drawn like any run, with a skip
// button over it. The watcher's own progress is put aside first and comes back unchanged: the
// record is restored, stored-setting writes are held in memory and forgotten, the online services
// send nothing that writes, and the run is neither kept nor uploaded. The run ends without the
// results screen; the lobby and the ranking screen come back.
#include <memory>
#include <optional>
#include <string>

#include "app/RunReplay.h"
#include "engine/Component.h"
#include "progress/UserData.h"

class GameObject;
class ReplayFeed;
class UIButton;
class UILabel;

class RunWatcher : public Component {
public:
    // The outcome of the last watched run that played to its end (tests, the log).
    static inline std::optional<RunReplay::Outcome> lastOutcome;
    static inline int watchedRuns = 0;  // playbacks ended, played out or skipped

    RunWatcher();
    ~RunWatcher() override;

    // Begins playing `replayText` (a run replay's text) of the player called `nick`. Empty when the
    // playback began; otherwise why it could not (the replay does not read, was recorded by another
    // version or on other tables, or the lobby is not where the ranking was opened from).
    std::string Watch(const std::string& replayText, const std::string& nick);
    // Ends the playback as soon as the run can end; the ranking screen comes back.
    void Skip();
    bool watching() const { return session_ != nullptr; }
    static RunWatcher* Active() { return active_; }

    // Frame start: the decisions of that pass, the skip button, and the watcher's own input
    // dropped (no press or key reaches the run).
    static void FrameStart();

    void Update() override;
    void OnDestroy() override;

private:
    struct Session;
    void BuildOverlay();
    void ShowOverlay(bool on, const std::string& nick = {});
    // Puts the watcher's record and the held services back; `relayout` lays the lobby's climb out
    // again when the watched run never began.
    void Restore(bool relayout);
    // Gives back what the playback held: the record, the settings' writes, the services.
    void Release();
    void End();

    std::unique_ptr<Session> session_;
    GameObject* overlay_ = nullptr;
    UIButton* skipButton_ = nullptr;
    UILabel* skipLabel_ = nullptr;
    UILabel* watchLabel_ = nullptr;
    static inline RunWatcher* active_ = nullptr;
};
