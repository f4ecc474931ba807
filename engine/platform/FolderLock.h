#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// An exclusive hold on a data folder, so that two processes never write one folder's saves
/// at once: a lock on the file NAME.lock in the folder (NAME the application's, AppIdentity),
/// kept while this object lives.
/// The system drops the lock when the process ends, also when it is killed, so a crash never
/// leaves the folder locked.
class FolderLock {
public:
    /// The lock file's name: the application's name and ".lock".
    static std::string fileName();

    enum class Outcome {
        Held,         ///< this process holds the folder
        HeldElsewhere,  ///< another process holds it
        Unavailable,  ///< the lock file could not be made or locked (see `error`)
    };

    struct Result {
        Outcome outcome = Outcome::Unavailable;
        std::unique_ptr<FolderLock> lock;  ///< set when Held
        std::string error;                 ///< why, when not Held
    };

    /// Creates the folder when missing and tries to take its lock without waiting.
    static Result acquire(const std::filesystem::path& folder);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    FolderLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}

    std::filesystem::path file_;
    int fd_;
};

}  // namespace engine
