/*
 * Plays one replay with the game binary in a confined child process and turns the way that child
 * ended into a PlayResult. playReplay writes the replay into a temporary folder, prepares
 * arguments, environment and three pipes, and forks; becomePlayer confines the child and execs the
 * game while the parent drains stdout and stderr against a deadline and a size limit. The parent
 * then kills the process group, reaps the child, reads the status pipe and picks the outcome. Only
 * exit 0 leads on to readSummary, which decides between verified and failed.
 */
#include "server/ReplaySandbox.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// The exit codes of the game that have an outcome of their own; 0 leads to the summary and other
// codes count as failed.
constexpr int exitDiffers = 3;
constexpr int exitRefused = 2;

/// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(const int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes what is held before taking `fd` over, so `fd` must not be the descriptor already
    // held. Without an argument it only closes, which is how the parent drops its write ends.
    void reset(const int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

// Close-on-exec is set as the pipe is made, so a fork on another thread cannot carry an end into
// the program it execs. On failure `pipe` is left as it was and errno holds the reason.
bool openPipe(Pipe& pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    pipe.read.reset(ends[0]);
    pipe.write.reset(ends[1]);
    return true;
}

/// A folder of its own under the temporary folder, removed with what it holds.
class PlayFolder {
public:
    // mkdtemp writes the real name over the X's in `pattern`. On failure the path stays empty,
    // which the caller must check.
    PlayFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-verify-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PlayFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PlayFolder(const PlayFolder&) = delete;
    PlayFolder& operator=(const PlayFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Limits survive exec, and an unprivileged process cannot raise its hard limit again, so the game
// stays under what is set here.
void setLimit(const int resource, const rlim_t soft, const rlim_t hard) {
    const rlimit limit{.rlim_cur = soft, .rlim_max = hard};
    setrlimit(resource, &limit);
}

/// The child's side, between fork and exec: system calls only. Reports how it is kept off the
/// network in one byte on `status`, then the errno of a failed exec.
[[noreturn]] void becomePlayer(const SandboxSettings& settings, const char* const folder, char* const* const argv,
                               char* const* const environment, const int output, const int errors, const int status) {
    // The group's id is the child's pid, which is what lets the parent kill the group with -child.
    setpgid(0, 0);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, 0);
    // The copies dup2 makes are not close-on-exec, so 1 and 2 stay open in the game while the pipe
    // ends they came from close.
    dup2(output, 1);
    dup2(errors, 2);
    // Marks descriptors instead of closing them, because `status` is still needed up to the exec.
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);  // nothing else of the server reaches the game
    if (chdir(folder) != 0) _exit(127);
    const bool ownNetwork = enterOwnNetwork();
    const bool filtered = refuseInetSockets();
    const SandboxLimits& limits = settings.limits;
    const auto cpu = static_cast<rlim_t>(limits.cpu.count());
    // With the default 20 seconds the soft limit is 20 and the hard limit 21.
    setLimit(RLIMIT_CPU, cpu, cpu + 1);  // SIGXCPU at the soft limit, SIGKILL a second later
#if !defined(__SANITIZE_ADDRESS__)
    // (A sanitized build's game reserves terabytes of shadow memory: it runs without this one.)
    setLimit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
#endif
    setLimit(RLIMIT_FSIZE, limits.fileBytes, limits.fileBytes);
    setLimit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.openFiles), static_cast<rlim_t>(limits.openFiles));
    setLimit(RLIMIT_CORE, 0, 0);
    // Bit 0 is the namespace and bit 1 the filter, so 3 means both; playReplay decodes the same
    // bits.
    const char how = static_cast<char>((ownNetwork ? 1 : 0) | (filtered ? 2 : 0));
    if (::write(status, &how, 1) != 1) _exit(127);
    // Returns only on failure. On success `status` closes with the exec, so the parent finds the
    // end of the pipe where an errno would be.
    execve(argv[0], argv, environment);
    const int problem = errno;
    if (::write(status, &problem, sizeof problem) != sizeof problem) _exit(127);
    _exit(127);
}

/// The "replay" member of the summary line (the last line that holds one).
PlayResult readSummary(const std::string& output) {
    // Walks the lines from the last to the first. For "x\n{}\n", `end` is 5 and the newline at 4
    // leaves an empty piece; then `end` is 4, the newline at 1 gives "{}", and last comes "x".
    std::size_t end = output.size();
    while (end > 0) {
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        // With exceptions off, text that is not JSON gives a discarded value, which is no object,
        // so ordinary log lines are passed over.
        const nlohmann::json line = nlohmann::json::parse(output.substr(from, end - from), nullptr, false);
        if (line.is_object() && line.contains("replay") && line["replay"].is_object()) {
            const nlohmann::json& replay = line["replay"];
            const auto verified = replay.find("verified");
            const auto meter = replay.find("meter");
            // The last line with a "replay" object decides alone: unless `verified` is the boolean
            // true and `meter` a whole number of at least 0, the play has failed, whatever earlier
            // lines say.
            if (verified != replay.end() && verified->is_boolean() && *verified && meter != replay.end() &&
                meter->is_number_integer() && meter->get<std::int64_t>() >= 0)
                return {.outcome = PlayOutcome::verified, .meter = meter->get<std::int64_t>(), .detail = "verified", .network = {}};
            return {.outcome = PlayOutcome::failed, .meter = 0, .detail = "exit 0 with a summary that is not verified", .network = {}};
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return {.outcome = PlayOutcome::failed, .meter = 0, .detail = "exit 0 without a summary", .network = {}};
}

std::string environmentEntry(const char* const name, const std::filesystem::path& value) {
    return std::string(name) + "=" + value.string();
}

}  // namespace

std::string_view outcomeText(const PlayOutcome outcome) {
    // The order must follow PlayOutcome, whose value is the index; at() throws for a value past
    // the table.
    constexpr std::array<std::string_view, 5> texts = {"verified", "differs", "refused", "limit", "failed"};
    return texts.at(static_cast<std::size_t>(outcome));
}

std::filesystem::path defaultRunner() {
    std::error_code problem;
    // The link names the running binary: /opt/app/bin/server leads to /opt/app/games/runner first,
    // then /opt/app/bin/runner.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", problem);
    const std::filesystem::path folder = self.parent_path();
    const std::filesystem::path installed = folder.parent_path() / "games" / "runner";
    if (std::filesystem::exists(installed, problem)) return installed;
    const std::filesystem::path built = folder / "runner";
    return std::filesystem::exists(built, problem) ? built : installed;
}

PlayResult playReplay(const SandboxSettings& settings, const std::string_view replay) {
    const auto failed = [](std::string detail) {
        return PlayResult{.outcome = PlayOutcome::failed, .meter = 0, .detail = std::move(detail), .network = {}};
    };
    // Lives until the function returns, so each return below removes the folder.
    const PlayFolder folder;
    if (folder.path().empty()) return failed(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    const std::filesystem::path home = folder.path() / "home";
    const std::filesystem::path file = folder.path() / "run.replay";
    std::error_code made;
    std::filesystem::create_directory(home, made);
    {
        // The inner block closes the file before the fork, and the flush brings out a write that
        // failed late, as on a full disk.
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
        if (made || !out.flush()) return failed("cannot write the replay into " + folder.path().string());
    }

    // Everything the child needs is made before the fork: after it, only system calls.
    std::vector<std::string> arguments = {settings.runner.string(), "--replay", file.string(), "--headless", "--summary"};
    // This is the child's whole environment; none of the server's own variables are passed on.
    std::vector<std::string> environment = {
        environmentEntry("HOME", home), environmentEntry("XDG_DATA_HOME", home / "data"),
        environmentEntry("XDG_CONFIG_HOME", home / "config"), environmentEntry("XDG_CACHE_HOME", home / "cache"),
        environmentEntry("TMPDIR", folder.path()), "LANG=C.UTF-8"};
    // These point into the strings above, so neither vector may change from here on. execve needs
    // the closing null pointers.
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string folderText = folder.path().string();

    Pipe output, errors, status;
    if (!openPipe(output) || !openPipe(errors) || !openPipe(status))
        return failed(std::string("cannot make pipes: ") + std::strerror(errno));
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return failed(std::string("cannot fork: ") + std::strerror(errno));
    if (child == 0)
        becomePlayer(settings, folderText.c_str(), argv.data(), envp.data(), output.write.get(), errors.write.get(),
                     status.write.get());
    setpgid(child, child);  // also here, so the group exists before any kill below
    // While the parent held a write end, the pipe would never report its end and the loop below
    // would run to the deadline.
    output.write.reset();
    errors.write.reset();
    status.write.reset();

    // Its output, until both pipes end, the deadline passes or it prints too much.
    const Clock::time_point deadline = start + settings.limits.wall;
    std::string printed, complaints;
    std::string stopped;
    std::array<pollfd, 2> ends = {pollfd{.fd = output.read.get(), .events = POLLIN, .revents = 0},
                                  pollfd{.fd = errors.read.get(), .events = POLLIN, .revents = 0}};
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            stopped = "the wall-clock deadline";
            break;
        }
        // A negative descriptor is ignored by poll, so a pipe that has ended is retired by setting
        // its fd to -1.
        if (poll(ends.data(), ends.size(), static_cast<int>(std::min<long long>(left, 1000))) < 0 && errno != EINTR) {
            stopped = "a failed poll";
            break;
        }
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(ends[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                ends[i].fd = -1;
                continue;
            }
            std::string& into = i == 0 ? printed : complaints;
            // The bytes are still read and then dropped, since a full pipe would block the game.
            // At most 4096 + 4096 bytes are kept.
            if (i == 1 && into.size() > 4096) continue;  // the start of its complaints is enough
            into.append(chunk, static_cast<std::size_t>(got));
        }
        if (printed.size() > settings.limits.outputBytes) {
            stopped = "the output limit";
            break;
        }
    }
    int exit = 0;
    bool reaped = false;
    // The game may close both outputs and keep running, so its exit is polled for under the same
    // deadline.
    while (stopped.empty()) {
        const pid_t done = waitpid(child, &exit, WNOHANG);
        if (done == child) {
            reaped = true;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        if (Clock::now() >= deadline) stopped = "the wall-clock deadline";
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(-child, SIGKILL);  // the whole group: nothing it started outlives it
    if (!reaped)
        while (waitpid(child, &exit, 0) < 0 && errno == EINTR) {
        }

    while (!complaints.empty() && (complaints.back() == '\n' || complaints.back() == ' ')) complaints.pop_back();
    PlayResult result = failed("");
    char how = 0;
    int execProblem = 0;
    // By now the pipe holds nothing (the child ended before reporting), one byte (the game was
    // started) or that byte and an errno (the exec failed).
    if (::read(status.read.get(), &how, 1) == 1) {
        result.network = {.ownNamespace = (how & 1) != 0, .filtered = (how & 2) != 0};
        if (::read(status.read.get(), &execProblem, sizeof execProblem) == sizeof execProblem)
            return failed("cannot start " + settings.runner.string() + ": " + std::strerror(execProblem));
    }
    const auto ended = [&](const PlayOutcome outcome, std::string detail) {
        result.outcome = outcome;
        result.detail = std::move(detail);
        return result;
    };
    // Comes before the signal check, because the parent's own SIGKILL would otherwise read as the
    // CPU limit.
    if (!stopped.empty()) return ended(PlayOutcome::limit, "stopped at " + stopped);
    if (WIFSIGNALED(exit)) {
        const int signal = WTERMSIG(exit);
        // SIGKILL counts too: the hard limit sends it to a game that outlives SIGXCPU.
        if (signal == SIGXCPU || signal == SIGKILL) return ended(PlayOutcome::limit, "stopped at the CPU time limit");
        if (signal == SIGXFSZ) return ended(PlayOutcome::limit, "stopped at the file size limit");
        return ended(PlayOutcome::refused, std::string("died of ") + strsignal(signal) + ": " + complaints);
    }
    const int code = WEXITSTATUS(exit);
    if (code == exitDiffers) return ended(PlayOutcome::differs, "played other than it claims");
    if (code == exitRefused) return ended(PlayOutcome::refused, "refused: " + complaints);
    if (code != 0) return ended(PlayOutcome::failed, "exit " + std::to_string(code) + ": " + complaints);
    // readSummary knows nothing of the network, so what the status byte told is carried over.
    PlayResult summary = readSummary(printed);
    summary.network = result.network;
    return summary;
}

}  // namespace server
