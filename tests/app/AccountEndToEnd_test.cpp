// The account from end to end: the real game server on loopback with its own CA, and the
// headless game whose bot registers, keeps the account over a restart, and signs out and in
// again through the settings dialog.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "../TempFolder.h"
#include "GameBinary.h"
#include "engine/store/SettingsStore.h"
#include "io/SaveSlot.h"

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `runner-server serve` on a port the system picks, stopped with SIGTERM when destroyed.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& folder) : folder_(folder) {
        const game_binary::Run init = game_binary::run(std::string(RUNNER_SERVER_BINARY) + " init " + tls().string());
        if (init.exitCode != 0) throw std::runtime_error("runner-server init failed: " + init.output);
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
        const std::regex serving(R"(serving (https://127\.0\.0\.1:[0-9]+))");
        for (int i = 0; i < 3000 && url_.empty(); ++i) {
            std::smatch match;
            const std::string text = readFile(errors);
            if (std::regex_search(text, match, serving)) url_ = match[1];
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (url_.empty()) throw std::runtime_error("runner-server did not start: " + readFile(errors));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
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

struct AccountEndToEnd : ::testing::Test {
    TempFolder folder;
    ServerProcess server{folder.path()};
    std::filesystem::path data = folder / "data";

    game_binary::Run game(const std::string& extra) {
        return game_binary::run(std::string(RUNNER_BINARY) + " --headless --frames 900 --autoplay --seed 3 --summary" +
                                " --data-dir " + data.string() + " --server " + server.url() + " --ca-file " +
                                (server.tls() / "ca.pem").string() + " " + extra);
    }
};

TEST_F(AccountEndToEnd, RegistersKeepsTheAccountAndSignsOutAndInAgain) {
    const game_binary::Run first = game("--bot-account lananh1:secret-9kq:lan@mail.vn");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.summary.is_object()) << first.output;
    EXPECT_EQ(first.summary["signed_in"], true) << first.output;
    const std::string userId = first.summary["user_id"];
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(server.requests("/player/register"), 1);
    EXPECT_GE(first.summary["runs"].get<int>(), 1) << "after the account the bot plays";

    const game_binary::Run second = game("");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.summary["signed_in"], true);
    EXPECT_EQ(second.summary["user_id"], userId);
    EXPECT_EQ(server.requests("/player/register") + server.requests("/player/login"), 1) << "no new request";

    const game_binary::Run third = game("--bot-account lananh1:secret-9kq");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.summary["signed_in"], true) << third.output;
    EXPECT_EQ(third.summary["user_id"], userId) << "the same account signs in again";
    EXPECT_EQ(server.requests("/player/login"), 1);

    for (const game_binary::Run* run : {&first, &second, &third}) {
        EXPECT_EQ(run->output.find("secret-9kq"), std::string::npos) << "the password never reaches the output";
        EXPECT_EQ(run->output.find("signToken"), std::string::npos);
    }
    EXPECT_EQ(readFile(server.log()).find("secret-9kq"), std::string::npos);

    // The stored sign record is sealed: neither the token nor the user id in clear.
    const std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(data);
    ASSERT_TRUE(store);
    const std::optional<std::string> stored = store->get("sign_data");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(saveslot::isSealed(*stored));
    EXPECT_EQ(stored->find(userId), std::string::npos);
    EXPECT_EQ(stored->find("signToken"), std::string::npos);
}

TEST_F(AccountEndToEnd, APlainAddressIsRefusedAndNothingIsSent) {
    std::string plain = server.url();
    plain.replace(0, 5, "http");
    const game_binary::Run run = game_binary::run(
        std::string(RUNNER_BINARY) + " --headless --frames 600 --autoplay --seed 3 --summary --data-dir " +
        data.string() + " --server " + plain + " --bot-account lananh2:secret-9kq:lan@mail.vn");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["signed_in"], false);
    EXPECT_NE(run.output.find("https://"), std::string::npos) << "the refusal is said plainly";
    EXPECT_EQ(server.requests("/player/register"), 0);
}

}  // namespace
