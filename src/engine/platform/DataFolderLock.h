#pragma once
// Keeps one game to a data folder. A second game on the same folder would fight the first over
// the settings store (each write waiting on the other's lock) and overwrite its progress. The
// lock is the system's advisory lock on "<folder>/skyhop.lock": it goes with the process, even
// one that is killed, so a crash never leaves the folder locked.
#include <string>

class DataFolderLock {
public:
    static constexpr const char* kFileName = "skyhop.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Result { Held, HeldElsewhere, NoLockFile };
    // Held: this process now holds the folder. HeldElsewhere: another process does. NoLockFile:
    // the folder cannot hold the file (`error` says why); nothing can be written there anyway.
    Result Acquire(const std::string& folder, std::string& error);
    void Release();

private:
    int fd_ = -1;
};
