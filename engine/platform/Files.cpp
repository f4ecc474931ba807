/*
 * Reads whole files and replaces them through a temporary file that is renamed over the target.
 * Each failure after the temporary file is created removes it again, leaving the old target in
 * place.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    // An empty file sets the fail bit on content only, which is not checked, so the result is an
    // empty string, not nullopt.
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(content).str();
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error) {
    const auto fail = [&](const std::string& what) {
        // Reads errno when called, so the failure paths restore the code that close and unlink may
        // have overwritten.
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    // Stays in the target's folder because rename cannot cross file systems; with process id 42,
    // a.xml becomes a.xml.tmp-42.
    const std::filesystem::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temporary.string());
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = code;
            return fail("cannot write " + temporary.string());
        }
        // A write may be partial: after 4 of 10 bytes, the next one starts at offset 4 with 6
        // left.
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the new name does not reach the disk ahead of its data.
    const bool synced = ::fsync(fd) == 0;
    int code = errno;
    const bool closed = ::close(fd) == 0;
    if (!closed && synced) code = errno;
    if (!synced || !closed) {
        ::unlink(temporary.c_str());
        errno = code;
        return fail("cannot write " + temporary.string());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameCode = errno;
        ::unlink(temporary.c_str());
        errno = renameCode;
        return fail("cannot replace " + path.string());
    }
    return true;
}

}  // namespace engine
