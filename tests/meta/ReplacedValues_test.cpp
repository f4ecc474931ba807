// A stored value that cannot be used as it is takes the value it always took, and the log says
// what was replaced (never a protected record's text).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../io/StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "meta/model/QuestMng.h"

namespace {

// Seeded into the store for each case, then searched for in every captured line, so one leaked
// copy anywhere in the log fails the case.
constexpr const char* kToken = "tok-3f9a1c77e2";

struct ReplacedValues : StoreFixture {};

TEST_F(ReplacedValues, AreReadAsBeforeAndTold) {
    struct Case {
        const char* what;
        const char* key;
        std::string text;
        const char* told;
        // Gets both managers, because a case looks at either the game's values or the quest cache
        // and ignores the other.
        std::function<void(const GameMng&, const QuestMng&)> check;
    };
    const Case cases[] = {
        {"a negative coin count", "game_data", "<GameData><tutorial>done</tutorial><coin>-500</coin></GameData>",
         "\"game_data\": coin -500 read as 0",
         [](const GameMng& game, const QuestMng&) { EXPECT_EQ(game.getItem("coin"), 0); }},
        {"an empty text", "game_data", "", "\"game_data\" holds an empty text",
         [](const GameMng& game, const QuestMng&) { EXPECT_EQ(game.getTutorial(), "jump"); }},
        {"an empty record", "game_data", "<GameData/>", "\"game_data\" holds an empty <GameData> record",
         [](const GameMng& game, const QuestMng&) { EXPECT_EQ(game.getTutorial(), "jump"); }},
        {"an empty tutorial flag", "game_data", "<GameData><tutorial></tutorial><coin>7</coin></GameData>",
         "\"game_data\": an empty tutorial read as \"jump\"",
         [](const GameMng& game, const QuestMng&) { EXPECT_EQ(game.getItem("coin"), 7); }},
        {"a negative upload counter", "quest_upload",
         "<QuestUploadData><pending><int>-7</int><int>3</int></pending></QuestUploadData>",
         "\"quest_upload\": quest 1 pending -7 read as 0",
         [](const GameMng&, const QuestMng& quests) {
             // Only the second quest's 3 waits; the -7 is nothing.
             ASSERT_EQ(quests.questCache.size(), 1u);
             // The log counts quests from one and the cache from zero: -7 is the first number and
             // is told as quest 1, while 3 is the second and has index 1.
             EXPECT_EQ(quests.questCache[0].quest, 1);
             EXPECT_EQ(quests.questCache[0].value, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every key starts with the empty prefix, so this clears the whole store. A record left by
        // the previous case would otherwise be loaded by this one.
        for (const std::string& key : store->keysStartingWith("")) store->remove(key);
        ASSERT_TRUE(store->set("sign_data", std::string("<SignData><signToken>") + kToken +
                                                "</signToken><userId>u7</userId></SignData>"));
        ASSERT_TRUE(store->set(c.key, c.text));

        // Capturing starts before the engine exists, so whatever the managers log while they load
        // is caught.
        engine::CapturedLog log;
        engine::Engine engine;
        const GameMng& game = engine.scene().createObject("game").addComponent<GameMng>();
        engine.step();  // the records load on the manager's first frame
        // Created inactive so that the quest bases are in place before the component starts. The
        // two bases match the two counters of the upload case.
        engine::GameObject& questObject = engine.scene().createObject("quests", nullptr, false);
        QuestMng& quests = questObject.addComponent<QuestMng>();
        quests.bases = {{"Chạy", "", 100, 50}, {"Nhảy", "", 3, 20}};
        questObject.setActive(true);

        EXPECT_TRUE(log.contains(c.told)) << "the log says what was replaced";
        c.check(game, quests);
        // Looks through all captured lines, not just the one the case expects.
        for (const engine::LogLine& line : log.lines())
            EXPECT_EQ(line.message.find(kToken), std::string::npos) << line.message;
    }
}

}  // namespace
