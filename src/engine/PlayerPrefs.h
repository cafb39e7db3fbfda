#pragma once
// Stored settings: int / float / string values by key in an SQLite database in the user's data
// directory. Every write is its own durable transaction (WAL, synchronous FULL).
//
// A store another program holds locked never stalls a frame: the write waits in memory (reads
// see it) and is retried until it lands. A damaged store is moved aside, kept, and what can
// still be read from it starts a new one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class PlayerPrefs {
public:
    // What became of a damaged store found at Open.
    struct Recovery {
        std::string keptAs;             // the damaged file, moved aside and never deleted
        std::vector<std::string> keys;  // the values read back from it into the new store
        bool Recovered(const std::string& key) const;
    };

    // Opens (creating if needed) the database file; closes any previously open one. A store that
    // exists but cannot be written (read-only file or folder) is opened read-only instead.
    static bool Open(const std::string& path);
    // Opens an existing store for reading only: every value reads, no write ever reaches it.
    static bool OpenReadOnly(const std::string& path);
    static bool IsReadOnly();
    // Lands what still waits (waiting a little for a lock at this point), then closes.
    static void Close();
    static bool IsOpen();
    static const std::string& Path();

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // A value stored under another type reads as the default, as does a missing key.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are durable as they happen; kept for callers that save explicitly.
    static void Save() {}

    // The damaged store the last Open replaced, if it did.
    static const std::optional<Recovery>& LastRecovery();
    // Changes that wait in memory for a busy store, and the retry the frame loop runs (at most
    // once a second, never waiting for the lock).
    static size_t PendingCount();
    static void RetryPending(double realSeconds);
    static constexpr double kRetrySeconds = 1.0;
    // Set before Open in a browser page: one process alone on the store, which is copied whole to
    // lasting storage after each write. It holds the lock for good and keeps a rollback journal,
    // so between writes the one file holds everything (a write-ahead log would grow beside it and
    // be copied again at every write).
    static inline bool pageStore = false;
    // Called after every write or delete that reached the store.
    static void SetWriteListener(std::function<void()> listener);

    // While held, writes and deletes stay in memory (reads see them) and never reach the store;
    // letting go forgets them, as does Close. For play that must leave no trace (a run watched).
    static void HoldWrites(bool hold);
    static bool HoldingWrites();
    // Moves on whenever what a read returns may have changed (a write, a delete, an open or a
    // close): a value read at one generation holds while it stays the same.
    static uint64_t Generation();

private:
    static bool OpenStore(const std::string& path);
};
