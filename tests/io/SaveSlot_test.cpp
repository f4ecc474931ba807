/*
 * Puts whole, cut and altered records into a settings store and checks what loading makes of them.
 * Most tests write a slot, load it through `saveslot`, and then look at four things: the record
 * returned, the text left in the slot, the copies kept aside and the lines logged. Game records
 * are stored as plain XML, while the sign-in record goes through the protected calls, which store
 * it sealed. For that one the tests also search the stored text and the files on disk for the
 * token.
 */
#include "io/SaveSlot.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/crypto/SecretBox.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/SignData.h"

namespace {

using engine::reflect::fieldsEqual;
using SaveSlot = StoreFixture;

// Distinctive texts, so that finding one in a slot, a log line or a file can't be chance.
constexpr const char* kToken = "tok-9f8e7d6c5b4a";
constexpr const char* kUser = "user-31337";

SignData signedIn() {
    SignData sign;
    sign.signToken = kToken;
    sign.userId = kUser;
    return sign;
}

bool logMentions(const engine::CapturedLog& log, std::string_view text) { return log.contains(text); }

// Sets five fields and leaves the others at their defaults, so comparing whole records also proves
// that damage put nothing into the rest.
GameData gameWith(std::vector<std::int32_t> players, std::string tutorial, std::int32_t gem, std::int32_t coin,
                  std::int32_t meter) {
    GameData g;
    g.players = std::move(players);
    g.tutorial = std::move(tutorial);
    g.gem = gem;
    g.coin = coin;
    g.meter = meter;
    return g;
}

// A field that doesn't read falls back to its default while its neighbours are kept: with `12x` as
// the coin, the coin is 0 but the gem stays 7 and the meter 500. In a list just the bad item is
// dropped, so 0, x, 2 gives {0, 2}. A value cut off before its closing tag counts as unread, which
// is why the meter that ends in 12 gives 0.
TEST_F(SaveSlot, ADamagedRecordKeepsEveryFieldThatReadsAndIsKeptAsideWhole) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<GameData> expected;  // absent: nothing of a record reads
    };
    const std::string good = "<players><int>0</int><int>3</int></players><tutorial>done</tutorial><gem>7</gem>";
    const Case cases[] = {
        {"a bad coin value", "<GameData>" + good + "<coin>12x</coin><meter>500</meter></GameData>",
         gameWith({0, 3}, "done", 7, 0, 500)},
        {"a coin beyond 32 bits", "<GameData>" + good + "<coin>99999999999</coin><meter>500</meter></GameData>",
         gameWith({0, 3}, "done", 7, 0, 500)},
        {"one bad list item", "<GameData><players><int>0</int><int>x</int><int>2</int></players><coin>40</coin></GameData>",
         gameWith({0, 2}, "jump", 0, 40, 0)},
        {"cut short inside a value", "<GameData>" + good + "<coin>2511</coin><meter>12", gameWith({0, 3}, "done", 7, 2511, 0)},
        {"cut short after a tag", "<GameData><coin>12</coin><gem>", gameWith({0}, "jump", 0, 12, 0)},
        {"no record at all", "garbage", std::nullopt},
        {"another record", "<EquiptData><equip>2</equip></EquiptData>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy kept aside by the previous case; otherwise this case's copy would
        // not be the one under the plain `.damaged` key checked below.
        for (const std::string& key : store->keysStartingWith("game_data")) store->remove(key);
        store->set("game_data", c.text);
        // Capturing starts after the slot is filled, so the single line expected below comes from
        // the load.
        engine::CapturedLog log;
        const std::optional<GameData> read = saveslot::load<GameData>("game_data");
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_TRUE(fieldsEqual(*read, *c.expected)) << toXml(*read);
        }
        EXPECT_EQ(store->get("game_data.damaged"), c.text) << "the whole text is kept aside";
        EXPECT_EQ(store->get("game_data"), c.text) << "the slot itself is left for the next save";

        const std::vector<engine::LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].message.find("\"game_data\""), std::string::npos) << lines[0].message;
        // Pieces of the damaged values above. The warning names the slot, and none of these may
        // appear in it.
        for (const char* content : {"12x", "2511", "garbage", "99999999999"})
            EXPECT_EQ(lines[0].message.find(content), std::string::npos) << "the content is never logged";
    }

    EXPECT_FALSE(saveslot::load<GameData>("hat_data")) << "a missing slot is just absent";
    EXPECT_FALSE(store->has("hat_data.damaged"));
}

TEST_F(SaveSlot, EveryDamagedCopyIsKeptUpToTheLastFivePerKey) {
    // The coin reads, but the text stops inside the next tag, so each of these counts as damaged.
    // The number makes every round's text different, and so a copy of its own.
    const auto damaged = [](int i) { return "<GameData><coin>" + std::to_string(2500 + i) + "</coin><gem>"; };
    for (int i = 1; i <= 7; ++i) {
        store->set("game_data", damaged(i));
        saveslot::load<GameData>("game_data");
        saveslot::load<GameData>("game_data");  // read again at the next launch: not kept twice
        store->set("hat_data", "<EquiptData><equip>" + std::to_string(i) + "</equip><equips>");
        saveslot::load<EquiptData>("hat_data");
    }
    const std::vector<std::string> copies = saveslot::damagedCopies("game_data");
    ASSERT_EQ(copies.size(), 5u);
    // Seven rounds with five kept leave rounds 3 to 7: index 0 holds coin 2503 and index 4 holds
    // 2507.
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(store->get(copies[i]), damaged(static_cast<int>(i) + 3)) << "oldest first, the last five kept";
    EXPECT_EQ(saveslot::damagedCopies("hat_data").size(), 5u) << "each key keeps its own five";
    // The first copy takes the plain `.damaged` key, so its absence shows that round 1 was
    // dropped.
    EXPECT_FALSE(store->has("game_data.damaged")) << "the oldest copies are the ones dropped";
}

// Looks at the slot's raw text as well as the record: neither the token nor the user id may be
// found there, nor the record's name, which plain XML would begin with.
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

// Loading is also what converts: a plain record is returned and its slot rewritten sealed in the
// same call. The second load then has to open the sealed form and give the same record.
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
    // Changes one character near the end. The choice between x and y makes sure that it differs
    // from what was there, and the start of the text, by which it is known as sealed, stays as it
    // was.
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'x' ? 'y' : 'x';
    store->set("sign_data", stored);

    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::loadProtected<SignData>("sign_data"));
    // The text was sealed already, so the kept copy equals it character for character.
    EXPECT_EQ(store->get("sign_data.damaged"), stored);
    EXPECT_TRUE(log.contains("\"sign_data\" could not be read"));
}

/// Whether any file of the store's folder holds `text` in clear.
bool anyStoreFileHolds(const std::filesystem::path& folder, std::string_view text) {
    // Goes through the files directly in the folder, so what the database keeps beside its main
    // file is searched too; subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Takes the file's bytes as they are, zeros included. The extra parentheses around the
        // first iterator are needed, or the line would declare a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(SaveSlot, APlainDamagedSignRecordIsKeptSealedAndNoTokenIsLeftReadable) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<SignData> expected;  // absent: the slot is removed
    };
    // What is left when the text ends before the user id: the token reads and the id keeps its
    // default.
    SignData tokenOnly;
    tokenOnly.signToken = kToken;
    const Case cases[] = {
        {"cut short after the token", std::string("<SignData><signToken>") + kToken + "</signToken><userId>", tokenOnly},
        {"no record at all", std::string("token=") + kToken + " user=", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& key : store->keysStartingWith("sign_data")) store->remove(key);
        store->set("sign_data", c.text);
        engine::CapturedLog log;
        const std::optional<SignData> read = saveslot::loadProtected<SignData>("sign_data");
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_TRUE(fieldsEqual(*read, *c.expected));
        }

        const std::string kept = *store->get("sign_data.damaged");
        EXPECT_EQ(kept.find(kToken), std::string::npos);
        // Sealing the copy must lose nothing: opened again, it gives the damaged text exactly.
        EXPECT_EQ(saveslot::unseal(kept).plain, c.text) << "the kept copy opens to the damaged text";
        const std::optional<std::string> slot = store->get("sign_data");
        // If something could be read, the slot now holds that, sealed. If nothing could, the slot
        // goes, because its plain text may still contain the token.
        if (c.expected) {
            ASSERT_TRUE(slot);
            EXPECT_TRUE(saveslot::isSealed(*slot)) << "the slot is sealed with what read";
            EXPECT_TRUE(fieldsEqual(*saveslot::loadProtected<SignData>("sign_data"), *c.expected));
        } else {
            EXPECT_FALSE(slot) << "the slot is removed";
        }
        // Replacing or removing a value in a database need not wipe its old bytes, so the files
        // themselves are searched and not just the slots.
        EXPECT_FALSE(anyStoreFileHolds(userFolder, kToken)) << "no token in clear in the database or its log";
        EXPECT_FALSE(logMentions(log, kToken));
    }
}

// In each of eight rounds a child process keeps writing the plain record and converting it until
// it is killed at a random moment. The parent then opens the same folder and loads once. Whether
// the kill left the slot plain or sealed, that one load must return the whole record and leave no
// token in the files.
TEST_F(SaveSlot, APlainSignRecordLeavesNoTokenInClearAfterAKillAtAnyMoment) {
    // The parent closes its own store before the first fork, so no open store is carried into a
    // child and the two processes never have the folder open together.
    engine::SettingsStore::install(nullptr);
    store.reset();
    // The seed is printed with a failure, so the same row of delays can be drawn again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        // The child sends one byte through this pipe after its first full conversion. Without that
        // signal the kill could come before anything was stored, and there would be no record to
        // find.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Empties the output buffers before the fork; otherwise the child would hold a copy of the
        // pending text and could print it a second time.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: the loop has no end, and each failure goes through
        // `_exit`, which skips destructors and exit handlers that belong to the parent's test run.
        if (child == 0) {
            // An older version's plain record, migrated on load, again and again until killed.
            auto own = engine::SettingsStore::open(userFolder);
            // The codes 3, 4 and 5 tell a failed open, load and signal apart in the status printed
            // below.
            if (!own) ::_exit(3);
            engine::SettingsStore::install(own.get());
            for (int i = 0;; ++i) {
                own->set("sign_data", toXml(signedIn()));
                if (!saveslot::loadProtected<SignData>("sign_data")) ::_exit(4);
                if (i == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(5);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so if the child dies early this read returns
        // 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Up to 20 milliseconds, so that the kill falls at a different point of the write and
        // convert loop from round to round.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the folder is opened again.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended through one of its own exit codes was not killed by the signal, and
        // its round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        // The next start: open and load, as the game does.
        auto reopened = engine::SettingsStore::open(userFolder);
        ASSERT_TRUE(reopened);
        engine::SettingsStore::install(reopened.get());
        const std::optional<SignData> read = saveslot::loadProtected<SignData>("sign_data");
        ASSERT_TRUE(read);
        EXPECT_TRUE(fieldsEqual(*read, signedIn()));
        EXPECT_FALSE(anyStoreFileHolds(userFolder, kToken)) << "no token in clear in the database or its log";
        // Uninstalled before `reopened` is destroyed at the end of the round, so no pointer to a
        // closed store stays installed.
        engine::SettingsStore::install(nullptr);
    }
}

// Making the key file readable to others makes the key unusable, though the sealed record itself
// is intact. The load then returns nothing but leaves the slot and keeps no copy, so the record
// can open again once the key is usable. A save is refused as well: writing would replace the one
// good record.
TEST_F(SaveSlot, WithoutAUsableKeyNothingIsWrittenAndTheStoredTextIsLeft) {
    ASSERT_TRUE(saveslot::saveProtected("sign_data", signedIn()));
    const std::string sealed = *store->get("sign_data");
    ::chmod((userFolder / "key.bin").c_str(), 0644);

    engine::CapturedLog log;
    EXPECT_FALSE(saveslot::loadProtected<SignData>("sign_data"));
    EXPECT_FALSE(store->has("sign_data.damaged")) << "a record we cannot open now is not damage";
    // An empty record differs from the stored one, so the comparison after it would show any
    // write.
    EXPECT_FALSE(saveslot::saveProtected("sign_data", SignData{}));
    EXPECT_EQ(store->get("sign_data"), sealed);
    EXPECT_TRUE(log.contains("mode 0644"));
    EXPECT_FALSE(logMentions(log, kToken));
}

}  // namespace
