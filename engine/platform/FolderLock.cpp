/*
 * Takes a folder's lock by opening a file inside it and calling flock on the descriptor without
 * waiting. Every failure comes back as an outcome with a message. On success the descriptor passes
 * to the returned object, whose destructor unlocks and closes it.
 */
#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#include "engine/platform/AppIdentity.h"

namespace engine {

std::string FolderLock::fileName() { return AppIdentity::name() + ".lock"; }

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder) {
    Result result;
    std::error_code made;
    // A failure here is not reported itself: the open below then fails and gives the reason.
    std::filesystem::create_directories(folder, made);
    const std::filesystem::path file = folder / fileName();
    // Never truncated and never removed: removing it would let a third process lock a new
    // file while the first still holds the old one.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        result.outcome = error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
        result.error = error == EWOULDBLOCK ? "another process holds " + file.string()
                                            : "cannot lock " + file.string() + ": " + std::strerror(error);
        return result;
    }
    result.outcome = Outcome::Held;
    // Plain new, because make_unique cannot reach the private constructor.
    result.lock.reset(new FolderLock(file, fd));
    return result;
}

FolderLock::~FolderLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace engine
