#pragma once

// The real game server for end-to-end tests: `runner-server serve` on loopback, on a port the
// system picks, with its own CA, its database in the test's folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "../ChildWait.h"
#include "../ServingAddress.h"
#include "GameBinary.h"

namespace game_binary {

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `runner-server serve` on a port the system picks, stopped with SIGTERM when destroyed.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& folder) : folder_(folder) {
        // A restart on the same folder keeps its CA and its database.
        if (!std::filesystem::exists(tls() / "ca.pem")) {
            const game_binary::Run init = game_binary::run(std::string(RUNNER_SERVER_BINARY) + " init " + tls().string());
            if (init.exitCode != 0) throw std::runtime_error("runner-server init failed: " + init.output);
        }
        const std::string tlsDir = tls().string();
        const std::string db = "sqlite:" + (folder_ / "accounts.db").string();
        const std::string accessLog = log().string();
        const std::string errors = (folder_ / "server.err").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            ::execl(RUNNER_SERVER_BINARY, RUNNER_SERVER_BINARY, "serve", "--tls", tlsDir.c_str(), "--db", db.c_str(),
                    "--listen", "127.0.0.1:0", "--access-log", accessLog.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 3000 && url_.empty(); ++i) {
            if (const std::optional<int> port = servingPort(readFile(errors)))
                url_ = "https://127.0.0.1:" + std::to_string(*port);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (url_.empty()) throw std::runtime_error("runner-server did not start: " + readFile(errors));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            child_wait::waitBounded(pid_, child_wait::kChildLimit);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& url() const { return url_; }
    std::filesystem::path tls() const { return folder_ / "tls"; }
    std::filesystem::path log() const { return folder_ / "access.log"; }
    /// Requests to `path` on the access log so far.
    int requests(const std::string& path) const {
        const std::string text = readFile(log());
        int count = 0;
        for (std::size_t at = text.find("\"path\":\"" + path + "\""); at != std::string::npos;
             at = text.find("\"path\":\"" + path + "\"", at + 1))
            ++count;
        return count;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace game_binary
