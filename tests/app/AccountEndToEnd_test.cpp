// The account from end to end: the real game server on loopback with its own CA, and the
// headless game whose bot registers, keeps the account over a restart, and signs out and in
// again through the settings dialog.
#include <gtest/gtest.h>

#include <string>

#include "../TempFolder.h"
#include "GameBinary.h"
#include "ServerProcess.h"
#include "engine/store/SettingsStore.h"
#include "io/SaveSlot.h"

namespace {

using game_binary::readFile;
using game_binary::ServerProcess;

// Each test gets its own fixture, so its folder, server and request counts start fresh. The order
// of the members matters: the server is built from the folder's path and is torn down before the
// folder.
struct AccountEndToEnd : ::testing::Test {
    TempFolder folder;
    ServerProcess server{folder.path()};
    std::filesystem::path data = folder / "data";

    // Runs the game to its end on the same data folder each time, so what one run stores is there
    // for the next. The CA file lets the game check the server's own certificate.
    game_binary::Run game(const std::string& extra) {
        return game_binary::run(std::string(RUNNER_BINARY) + " --headless --frames 900 --autoplay --seed 3 --summary" +
                                " --data-dir " + data.string() + " --server " + server.url() + " --ca-file " +
                                (server.tls() / "ca.pem").string() + " " + extra);
    }
};

TEST_F(AccountEndToEnd, RegistersKeepsTheAccountAndSignsOutAndInAgain) {
    const game_binary::Run first = game("--bot-account lananh1:secret-9kq:lan@mail.vn");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Output whose last line is not JSON gives a discarded summary, so this stops the test before
    // the fields are read.
    ASSERT_TRUE(first.summary.is_object()) << first.output;
    EXPECT_EQ(first.summary["signed_in"], true) << first.output;
    const std::string userId = first.summary["user_id"];
    // With an empty id, the comparisons with the later runs could pass without proving anything.
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(server.requests("/player/register"), 1);
    EXPECT_GE(first.summary["runs"].get<int>(), 1) << "after the account the bot plays";

    const game_binary::Run second = game("");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.summary["signed_in"], true);
    EXPECT_EQ(second.summary["user_id"], userId);
    // The counts run over the whole test: the 1 is the first run's registration, so the restart
    // added neither a registration nor a login.
    EXPECT_EQ(server.requests("/player/register") + server.requests("/player/login"), 1) << "no new request";

    // Without the e-mail part the bot signs in instead of registering.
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
    // The id from the first run's summary is the known text to look for in the stored bytes.
    EXPECT_EQ(stored->find(userId), std::string::npos);
    EXPECT_EQ(stored->find("signToken"), std::string::npos);
}

TEST_F(AccountEndToEnd, APlainAddressIsRefusedAndNothingIsSent) {
    std::string plain = server.url();
    // Swaps the five letters of "https" for "http" and leaves the host and port as they were.
    plain.replace(0, 5, "http");
    // Goes round game(), which would pass the https address.
    const game_binary::Run run = game_binary::run(
        std::string(RUNNER_BINARY) + " --headless --frames 600 --autoplay --seed 3 --summary --data-dir " +
        data.string() + " --server " + plain + " --bot-account lananh2:secret-9kq:lan@mail.vn");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["signed_in"], false);
    EXPECT_NE(run.output.find("https://"), std::string::npos) << "the refusal is said plainly";
    EXPECT_EQ(server.requests("/player/register"), 0);
}

}  // namespace
