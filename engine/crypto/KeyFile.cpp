/*
 * Loads a 32-byte key from a file, or makes the file when there is none. keyFromFile() looks at
 * the path first: an existing entry goes to readKeyFile(), which checks the opened file before it
 * reads the key, while an absent one leads to a fresh key that is written to a temporary file,
 * synced and hard-linked into place. If another process links its key first, this one drops its
 * own and reads the winner's, so both end up with the same key.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "engine/crypto/KeyProvider.h"

namespace engine::crypto {

namespace {

std::string systemError(const std::string& what, int code) { return what + ": " + std::strerror(code); }

// Masks off the file type and keeps the permission bits as four octal digits: 0100644 gives
// "0644".
std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

/// Reads a whole key from an open file.
bool readAll(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A read may return less than was asked for, so the loop goes on from done. A return of 0
        // means the file ended early, which counts as failure.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

KeyResult failure(std::string error) {
    KeyResult result;
    result.error = std::move(error);
    return result;
}

KeyResult readKeyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return failure("key file " + file.string() + " is a symbolic link; refusing to use it");
        return failure(systemError("cannot open key file " + file.string(), errno));
    }
    struct stat info {};
    KeyResult result;
    // The checks ask about the open descriptor, not the path, so they describe the very file that
    // is read, even if the path is replaced in the meantime.
    if (::fstat(fd, &info) != 0) {
        result.error = systemError("cannot inspect key file " + file.string(), errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = "key file " + file.string() + " is not a regular file";
    } else if (info.st_uid != ::geteuid()) {
        result.error = "key file " + file.string() + " belongs to another user; refusing to use it";
    } else if ((info.st_mode & 077) != 0) {
        // 077 covers the bits of group and others: 0640 leaves 040 and is refused, 0600 leaves 0
        // and passes.
        result.error = "key file " + file.string() + " has mode " + octal(info.st_mode) +
                       ": it must be readable by its owner alone (chmod 600 it); refusing to use it";
    } else if (info.st_size != static_cast<off_t>(SecretKey::kSize)) {
        result.error = "key file " + file.string() + " is " + std::to_string(info.st_size) + " bytes long, not " +
                       std::to_string(SecretKey::kSize) + "; refusing to use it";
    } else {
        std::array<std::uint8_t, SecretKey::kSize> bytes{};
        if (readAll(fd, bytes.data(), bytes.size())) {
            result.key = SecretKey::fromBytes(bytes);
            result.source = KeySource::KeyFile;
        } else {
            result.error = "could not read key file " + file.string();
        }
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    }
    ::close(fd);
    return result;
}

// Flushes the folder entry that link() made, so the new name outlasts a power cut. This is best
// effort: the key is in place by then, so a failure is not reported.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

KeyResult keyFromFile(const std::filesystem::path& file) {
    struct stat info {};
    // lstat() does not follow links, so even a dangling link counts as existing and is refused by
    // readKeyFile() instead of leading to a new key.
    if (::lstat(file.c_str(), &info) == 0) return readKeyFile(file);
    if (errno != ENOENT) return failure(systemError("cannot inspect key file " + file.string(), errno));

    // Write the new key under a private name, then link it into place: the link fails if
    // another process made a key first, and a kill never leaves a short key.bin behind.
    const std::filesystem::path temporary = file.string() + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    // The mode is given at creation, so group and others have no access even before the first byte
    // is written.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failure(systemError("cannot create key file " + temporary.string(), errno));

    std::optional<SecretKey> key;
    try {
        key = SecretKey::random();
    } catch (const std::exception& e) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(std::string("cannot make a key: ") + e.what());
    }
    const bool written = writeAll(fd, key->bytes().data(), SecretKey::kSize) && ::fsync(fd) == 0;
    // close() and unlink() may change errno, so it is saved before either runs.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        return failure(systemError("cannot write key file " + temporary.string(), writeError));
    }
    const int linked = ::link(temporary.c_str(), file.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        // The name was taken after the lstat() above. The key already there wins, and it goes
        // through the same checks as any other key file.
        if (linkError == EEXIST) return readKeyFile(file);
        return failure(systemError("cannot put key file " + file.string() + " in place", linkError));
    }
    syncFolder(file.parent_path());

    KeyResult result;
    result.key = std::move(key);
    result.source = KeySource::KeyFile;
    return result;
}

}  // namespace engine::crypto
