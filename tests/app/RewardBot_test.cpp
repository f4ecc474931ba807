// Between runs the bot claims the seven-day tab, the quest rewards and the day's spin through
// the screens' buttons, and all of it is still there when the game starts again that day.
#include <gtest/gtest.h>

#include <string>

#include "../TempFolder.h"
#include "GameBinary.h"

namespace {

TEST(RewardBot, ClaimsTheDayTheQuestsAndTheSpinAndASecondStartKeepsThem) {
    const TempFolder data;
    const std::string game = std::string(RUNNER_BINARY) + " --headless --data-dir " + data.path().string();
    const game_binary::Run session = game_binary::run(game + " --autoplay --bot-meta --bot-skill 0.9 --frames 12000 --seed 3 --summary");
    ASSERT_EQ(session.exitCode, 0) << session.output;
    const nlohmann::json& s = session.summary;
    ASSERT_TRUE(s.is_object()) << session.output;
    EXPECT_EQ(s["daily_day"].get<int>(), 1) << "the first tab, and only one a day: " << s.dump();
    EXPECT_EQ(s["spins"].get<int>(), 1) << "one free spin a day: " << s.dump();
    ASSERT_EQ(s["quests"].size(), 6u);
    EXPECT_GT(s["quests"][1].get<int>(), 0) << "jumps are counted";
    EXPECT_GE(s["quests_rewarded"].get<int>(), 1) << s.dump();

    const game_binary::Run again = game_binary::run(game + " --frames 30 --summary");
    ASSERT_TRUE(again.summary.is_object()) << again.output;
    for (const char* field : {"daily_day", "spins", "quests", "quests_rewarded"})
        EXPECT_EQ(again.summary[field], s[field]) << field;
}

}  // namespace
