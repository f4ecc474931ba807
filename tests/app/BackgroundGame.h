#pragma once

// The real game binary started in the background, for tests that stop it with a signal or
// act on its data folder while it runs.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../ChildWait.h"

/// The game running in the background, its output going to a file.
class Background {
public:
    Background(const std::vector<std::string>& args, std::filesystem::path output) : output_(std::move(output)) {
        pid_ = fork();
        if (pid_ != 0) return;
        const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(RUNNER_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RUNNER_BINARY, argv.data());
        _exit(127);
    }
    ~Background() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number) const { kill(pid_, number); }
    /// The wait status; nullopt when the game did not end in time (it is killed).
    std::optional<int> wait() {
        waited_ = true;
        return child_wait::waitBounded(pid_, child_wait::kChildLimit);
    }
    std::string output() const {
        std::ifstream in(output_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

