// The bot shops between runs through the shop's buttons, and what it bought is there after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../TempFolder.h"
#include "GameBinary.h"

namespace {

TEST(ShopBot, BuysAndWearsAHatBuysAndRidesAVehicleAndKeepsThemAcrossARestart) {
    const TempFolder data;
    const std::string game = std::string(RUNNER_BINARY) + " --headless --data-dir " + data.path().string();
    const game_binary::Run session = game_binary::run(game + " --autoplay --bot-meta --bot-skill 0.9 --frames 12000 --seed 2 --summary");
    ASSERT_EQ(session.exitCode, 0) << session.output;
    const nlohmann::json& s = session.summary;
    ASSERT_TRUE(s.is_object()) << session.output;
    const std::vector<int> hats = s["hats"];
    EXPECT_NE(s["hat"].get<int>(), 0) << s.dump();
    EXPECT_TRUE(std::find(hats.begin(), hats.end(), s["hat"].get<int>()) != hats.end()) << "the worn hat is owned";
    EXPECT_GE(s["rides"].get<int>(), 1) << "a vehicle was bought and ridden: " << s.dump();
    EXPECT_GE(s["min_saved_coin"].get<int>(), 0) << "no save ever held a negative wallet";
    EXPECT_GE(s["coin"].get<int>(), 0);

    const game_binary::Run again = game_binary::run(game + " --frames 1 --summary");
    ASSERT_TRUE(again.summary.is_object()) << again.output;
    // The wallet of a run cut short is saved only at its end; what was bought is saved at once.
    for (const char* field : {"hat", "hats", "player", "players", "vehicles"})
        EXPECT_EQ(again.summary[field], s[field]) << field;
}

}  // namespace
