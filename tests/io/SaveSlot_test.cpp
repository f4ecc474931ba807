#include "io/SaveSlot.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/crypto/SecretBox.h"
#include "game/records/GameData.h"
#include "game/records/SignData.h"

namespace {

using engine::reflect::fieldsEqual;
using SaveSlot = StoreFixture;

constexpr const char* kToken = "tok-9f8e7d6c5b4a";
constexpr const char* kUser = "user-31337";

SignData signedIn() {
    SignData sign;
    sign.signToken = kToken;
    sign.userId = kUser;
    return sign;
}

bool logMentions(const engine::CapturedLog& log, std::string_view text) { return log.contains(text); }

TEST_F(SaveSlot, ADamagedRecordIsKeptAsideAndReadsAbsent) {
    const std::string damaged = "<GameData><coin>12</coin><gem>";
    store->set("game_data", damaged);
    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::load<GameData>("game_data"));
    EXPECT_EQ(store->get("game_data.damaged"), damaged);
    EXPECT_EQ(store->get("game_data"), damaged) << "the slot itself is left for the next save";

    const std::vector<engine::LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(lines[0].message.find("\"game_data\""), std::string::npos) << lines[0].message;
    EXPECT_EQ(lines[0].message.find("<coin>"), std::string::npos) << "the content is never logged";

    EXPECT_FALSE(saveslot::load<GameData>("hat_data")) << "a missing slot is just absent";
    EXPECT_FALSE(store->has("hat_data.damaged"));
}

TEST_F(SaveSlot, AProtectedRecordIsStoredSealedAndReadsBack) {
    engine::CapturedLog log;
    ASSERT_TRUE(saveslot::saveProtected("sign_data", signedIn()));
    const std::string stored = *store->get("sign_data");
    EXPECT_TRUE(engine::crypto::SecretBox::isSealed(stored));
    EXPECT_EQ(stored.find(kToken), std::string::npos);
    EXPECT_EQ(stored.find(kUser), std::string::npos);
    EXPECT_EQ(stored.find("SignData"), std::string::npos);

    const std::optional<SignData> back = saveslot::loadProtected<SignData>("sign_data");
    ASSERT_TRUE(back);
    EXPECT_TRUE(fieldsEqual(*back, signedIn()));
    EXPECT_TRUE(std::filesystem::exists(userFolder / "key.bin")) << "the key file sits in the data folder";
    EXPECT_FALSE(logMentions(log, kToken));
}

TEST_F(SaveSlot, APlainSignRecordIsReadAndWrittenBackSealed) {
    store->set("sign_data", toXml(signedIn()));
    engine::CapturedLog log;
    const std::optional<SignData> read = saveslot::loadProtected<SignData>("sign_data");
    ASSERT_TRUE(read);
    EXPECT_TRUE(fieldsEqual(*read, signedIn()));
    const std::string stored = *store->get("sign_data");
    EXPECT_TRUE(engine::crypto::SecretBox::isSealed(stored));
    EXPECT_EQ(stored.find(kToken), std::string::npos);
    EXPECT_TRUE(fieldsEqual(*saveslot::loadProtected<SignData>("sign_data"), signedIn()));
    EXPECT_FALSE(logMentions(log, kToken));
}

TEST_F(SaveSlot, ASealedRecordThatDoesNotOpenIsKeptAside) {
    ASSERT_TRUE(saveslot::saveProtected("sign_data", signedIn()));
    std::string stored = *store->get("sign_data");
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'x' ? 'y' : 'x';
    store->set("sign_data", stored);

    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::loadProtected<SignData>("sign_data"));
    EXPECT_EQ(store->get("sign_data.damaged"), stored);
    EXPECT_TRUE(log.contains("\"sign_data\" could not be read"));
}

TEST_F(SaveSlot, APlainDamagedSignRecordIsKeptSealed) {
    const std::string damaged = std::string("<SignData><signToken>") + kToken + "</signToken><userId>";
    store->set("sign_data", damaged);
    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::loadProtected<SignData>("sign_data"));
    const std::string kept = *store->get("sign_data.damaged");
    EXPECT_EQ(kept.find(kToken), std::string::npos);
    EXPECT_EQ(saveslot::unseal(kept).plain, damaged) << "the kept copy opens to the damaged text";
    EXPECT_FALSE(logMentions(log, kToken));
}

TEST_F(SaveSlot, WithoutAUsableKeyNothingIsWrittenAndTheStoredTextIsLeft) {
    ASSERT_TRUE(saveslot::saveProtected("sign_data", signedIn()));
    const std::string sealed = *store->get("sign_data");
    ::chmod((userFolder / "key.bin").c_str(), 0644);

    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::loadProtected<SignData>("sign_data"));
    EXPECT_FALSE(store->has("sign_data.damaged")) << "a record we cannot open now is not damage";
    EXPECT_FALSE(saveslot::saveProtected("sign_data", SignData{}));
    EXPECT_EQ(store->get("sign_data"), sealed);
    EXPECT_TRUE(log.contains("mode 0644"));
    EXPECT_FALSE(logMentions(log, kToken));
}

}  // namespace
