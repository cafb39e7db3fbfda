/*
 * Holds an exclusive flock on a file in the folder for as long as fd_ stays open. Acquire first
 * gives up any lock this object already has, and every failure leaves fd_ at -1, so Release can be
 * called at any time.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    Release();
    std::error_code ec;
    // The error code is ignored because a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder may still hold one
    if (fd_ < 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return Result::NoLockFile;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    // Saved first, since the close in Release may overwrite errno.
    const int why = errno;
    Release();
    if (why == EWOULDBLOCK) return Result::HeldElsewhere;
    error = "cannot lock '" + path + "': " + std::strerror(why);
    return Result::NoLockFile;
}

void DataFolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}
