// The store's one save path: a write that fails is kept and lands with a later one, writes made
// together land together, a text the disk already holds is not written again, and a damaged
// store comes back from its last good copy.
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../DiskValue.h"
#include "../TempFolder.h"
#include "../WriteBlocker.h"
#include "engine/core/Log.h"
#include "engine/store/StorePaths.h"

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

std::unique_ptr<SettingsStore> openIn(const fs::path& folder) {
    std::string error;
    auto store = SettingsStore::open(folder, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

// A missing log counts as 0 bytes, so sizes taken before and after a write can be compared even
// when no log exists yet.
std::uintmax_t walSize(const SettingsStore& store) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(store.file().string() + "-wal", error);
    return error ? 0 : size;
}

// While another holder blocks the file, the store answers from what it was given and the disk
// keeps the old text. Each case then uses a different way to bring the kept writes to disk.
TEST(StoreSaves, AFailedWriteIsReadBackAndLandsWithTheNextWriteARetryOrTheClose) {
    struct Case {
        const char* how;
        // Takes the owning pointer by reference, so that one case can close the store by resetting
        // it.
        std::function<void(std::unique_ptr<SettingsStore>&)> land;
    };
    const Case cases[] = {
        {"the next write", [](std::unique_ptr<SettingsStore>& s) { EXPECT_TRUE(s->set("audio_data", "volumes")); }},
        {"a retry", [](std::unique_ptr<SettingsStore>& s) { EXPECT_TRUE(s->retry()); }},
        {"closing the store", [](std::unique_ptr<SettingsStore>& s) { s.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const TempFolder folder;
        auto store = openIn(folder.path());
        ASSERT_TRUE(store->set("daily_data", "day 0"));
        const fs::path file = store->file();
        {
            // The inner block ends the lock before the case lands its writes; landing them inside
            // it would fail just as the retry does.
            WriteBlocker blocker(file);
            ASSERT_TRUE(blocker.locked());
            EXPECT_FALSE(store->set("daily_data", "day 1"));
            // The key was neither written nor read, so the store cannot know that it is absent.
            // The failed removal is kept as pending work, like the failed write.
            EXPECT_FALSE(store->remove("spin_data"));
            EXPECT_EQ(store->get("daily_data"), "day 1") << "the game goes on from what it wrote";
            EXPECT_EQ(store->unsavedKeys(), (std::vector<std::string>{"daily_data", "spin_data"}));
            EXPECT_TRUE(store->lastFailure());
            EXPECT_FALSE(store->retry()) << "still held";
        }
        // Reads the file itself, as the store would answer "day 1" from memory.
        EXPECT_EQ(diskValue(file, "daily_data"), "day 0");
        c.land(store);
        EXPECT_EQ(diskValue(file, "daily_data"), "day 1");
        // The closing case leaves the pointer null, so there is no store to ask.
        if (store) { EXPECT_TRUE(store->unsavedKeys().empty()); }
    }
}

TEST(StoreSaves, WritesMadeTogetherLandTogetherOrNotAtAll) {
    const TempFolder folder;
    auto store = openIn(folder.path());
    ASSERT_TRUE(store->set("game_data", "coins 100"));
    const fs::path file = store->file();

    // Counted after the first write, so the two writes grouped below must add exactly 1, not 2.
    const std::uint64_t before = store->commits();
    {
        // The writes are held until this object goes out of scope, which is when they are
        // committed as one transaction.
        const SettingsStore::Together together(store.get());
        EXPECT_TRUE(store->set("game_data", "coins 300"));
        EXPECT_TRUE(store->set("daily_data", "claimed day 1"));
        EXPECT_EQ(diskValue(file, "game_data"), "coins 100") << "held until the end";
    }
    EXPECT_EQ(store->commits(), before + 1) << "one transaction";
    EXPECT_EQ(diskValue(file, "daily_data"), "claimed day 1");

    {
        WriteBlocker blocker(file);
        ASSERT_TRUE(blocker.locked());
        // Declared after the blocker and so destroyed before it: the commit is tried while the
        // file is still locked, and fails. In the other order the lock would be gone and both
        // writes would land.
        const SettingsStore::Together together(store.get());
        store->set("game_data", "coins 500");
        store->set("spin_data", "spun today");
    }
    // Neither half of the failed group landed: the coins are those of the earlier group, and the
    // spin has no row.
    EXPECT_EQ(diskValue(file, "game_data"), "coins 300");
    EXPECT_FALSE(diskValue(file, "spin_data"));
    // The wallet alone, later: the spin it paid for goes first, in the same transaction.
    ASSERT_TRUE(store->set("game_data", "coins 520"));
    // The newer 520 takes the place of the pending 500, while the pending spin is carried along.
    EXPECT_EQ(diskValue(file, "game_data"), "coins 520");
    EXPECT_EQ(diskValue(file, "spin_data"), "spun today");
}

// Two signs tell whether a write reached the disk: the commit counter and the size of the
// write-ahead log. A write skipped as already stored must still report success.
TEST(StoreSaves, ATextTheDiskHoldsIsNotWrittenAgainButAFailedOneIsRetried) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> before;  // runs on a store holding "a" under "k"
        std::function<bool(SettingsStore&)> write;
        // Whether the write under test must add a commit.
        bool commits;
    };
    const Case cases[] = {
        {"the text just written", [](SettingsStore&) {}, [](SettingsStore& s) { return s.set("k", "a"); }, false},
        {"the text read", [](SettingsStore& s) { s.get("k"); }, [](SettingsStore& s) { return s.set("k", "a"); }, false},
        {"a key that is not there removed", [](SettingsStore& s) { s.get("gone"); },
         [](SettingsStore& s) { return s.remove("gone"); }, false},
        {"another text", [](SettingsStore&) {}, [](SettingsStore& s) { return s.set("k", "b"); }, true},
        {"the text of a write that failed",
         [](SettingsStore& s) {
             // The lock lives only as long as this lambda, so the same write made afterwards is
             // free to succeed. It must not be skipped as already stored: the disk still holds
             // "a".
             WriteBlocker blocker(s.file());
             ASSERT_TRUE(blocker.locked());
             EXPECT_FALSE(s.set("k", "b"));
         },
         [](SettingsStore& s) { return s.set("k", "b"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        {
            // Closed before the next open, so the second store cannot remember the write and
            // learns the text only by reading it.
            auto first = openIn(folder.path());
            ASSERT_TRUE(first->set("k", "a"));
        }
        auto store = openIn(folder.path());  // a later start: what it knows it read
        store->get("k");
        c.before(*store);
        // Both measures are taken after the preparation, so that only the write under test can
        // move them.
        const std::uint64_t commits = store->commits();
        const std::uintmax_t wal = walSize(*store);
        EXPECT_TRUE(c.write(*store));
        EXPECT_EQ(store->commits() > commits, c.commits);
        if (!c.commits) { EXPECT_EQ(walSize(*store), wal) << "nothing reached the log"; }
        EXPECT_TRUE(store->unsavedKeys().empty());
    }
}

// The fixed seed gives the same damage on each run. Opening for both reading and writing keeps the
// rest of the file, where writing alone would empty it.
void randomBytes(const fs::path& file, std::streamoff at, std::size_t count) {
    std::mt19937 random(25);
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(at);
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(random()));
}

// Two texts that differ, so the value found after a recovery tells which source it came from.
const std::string kRich = "<GameData><coin>44402</coin></GameData>";
const std::string kPoor = "<GameData><coin>100</coin></GameData>";

// Builds a closed store and its copy, damages the database file, and opens it again. In the second
// case the copy is older than the file, so the recovery has to combine both: the newer row from
// the file and the rest from the copy.
TEST(StoreSaves, ADamagedStoreComesBackFromItsLastGoodCopyWithTheNewerRowsThatStillRead) {
    struct Case {
        const char* what;
        bool newerAfterCopy;  // game_data changed after the copy was made (a kill came before the next)
        std::string filler;   // a large value: its pages, not the rows', are damaged
        std::streamoff damageAt;
        std::size_t damageBytes;
    };
    // The filler of 60000 bytes needs about 15 pages of 4096 bytes and is written first. The
    // damage at 5 * 4096 = 20480, the start of page 6, is meant to hit it and spare the small
    // rows.
    const Case cases[] = {
        {"400 random bytes at the start of page 2", false, "", 4096, 400},
        {"a newer row that still reads in the damaged file", true, std::string(60000, 'f'), 5 * 4096, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        const fs::path copy = folder / "settings.db.last-good";
        {
            auto store = openIn(folder.path());
            if (!c.filler.empty()) { ASSERT_TRUE(store->set("filler", c.filler)); }
            ASSERT_TRUE(store->set("daily_data", "claimed"));
            ASSERT_TRUE(store->set("game_data", c.newerAfterCopy ? kPoor : kRich));
        }  // the close writes the copy
        ASSERT_TRUE(fs::exists(copy));
        if (c.newerAfterCopy) {
            // Put aside because closing the store in the next block writes a new copy over this
            // one.
            fs::copy_file(copy, folder / "older");
            {
                auto store = openIn(folder.path());
                ASSERT_TRUE(store->set("game_data", kRich));
            }
            // Replaces the new copy, so the file now says 44402 coins and the copy 100. Only a
            // recovery that prefers the file's readable row gives 44402.
            fs::rename(folder / "older", copy);  // as if the game were killed before copying again
        }
        randomBytes(folder / "settings.db", c.damageAt, c.damageBytes);

        // Set up before the open, as the recovery and its message happen during it.
        engine::CapturedLog log;
        auto store = openIn(folder.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->get("game_data"), kRich) << "the coins are back";
        EXPECT_EQ(store->get("daily_data"), "claimed");
        if (!c.filler.empty()) { EXPECT_EQ(store->get("filler"), c.filler) << "its damaged pages came from the copy"; }
        ASSERT_TRUE(store->recovery());
        // The copy supplies daily_data and game_data, and the filler too where there is one.
        EXPECT_EQ(store->recovery()->fromCopy, c.filler.empty() ? 2u : 3u);
        EXPECT_EQ(store->recovery()->newer, c.newerAfterCopy ? std::vector<std::string>{"game_data"}
                                                             : std::vector<std::string>{});
        EXPECT_TRUE(log.contains("restored")) << "the player is told what was kept";
        EXPECT_TRUE(fs::exists(store->recovery()->movedTo)) << "the damaged file is kept aside";
        // Closed first, so the check reads what the recovery left on disk, not what the store
        // remembers.
        store.reset();
        EXPECT_EQ(diskValue(folder / "settings.db", "game_data"), kRich) << "and durable";
    }
}

// Changes the interval between writes instead of waiting: an hour suppresses the next copy, and
// zero lets the next change be copied at once.
TEST(StoreSaves, TheLastGoodCopyFollowsChangesAtMostOnceAnIntervalAndAtTheClose) {
    const TempFolder folder;
    const fs::path copy = folder / "settings.db.last-good";
    {
        auto store = openIn(folder.path());
        EXPECT_FALSE(fs::exists(copy)) << "nothing changed yet";
        store->setCopyInterval(std::chrono::hours(1));
        ASSERT_TRUE(store->set("game_data", kPoor));
        EXPECT_EQ(diskValue(copy, "game_data"), kPoor) << "the first change is copied at once";
        ASSERT_TRUE(store->set("game_data", kRich));
        EXPECT_EQ(diskValue(copy, "game_data"), kPoor) << "not again within the interval";
        store->setCopyInterval(std::chrono::seconds(0));
        ASSERT_TRUE(store->set("hat_data", "hats"));
        // The change was to hat_data, yet the copy now has the newer game_data as well: a copy
        // takes the whole store, not just the last key.
        EXPECT_EQ(diskValue(copy, "game_data"), kRich) << "once it has passed";
        // Back to an hour, so that the last change is not copied at once and is left for the
        // close.
        store->setCopyInterval(std::chrono::hours(1));
        ASSERT_TRUE(store->set("game_data", kPoor));
    }
    EXPECT_EQ(diskValue(copy, "game_data"), kPoor) << "the close copies what changed since";
    EXPECT_FALSE(fs::exists(copy.string() + ".new"));
    // The base for the final check. The later session reads and sets the same text, which must
    // leave the copy's time as it is.
    const auto written = fs::last_write_time(copy);
    {
        auto store = openIn(folder.path());
        store->get("game_data");
        ASSERT_TRUE(store->set("game_data", kPoor));  // the same text: no change
    }
    EXPECT_EQ(fs::last_write_time(copy), written) << "a store that did not change is not copied again";
}

// Checks the wording alone, from made-up error values, so no disk has to be filled. Any one sign
// of a full disk is enough: the SQLite code, the system's errno or too little free space.
TEST(StoreSaves, AnOpenThatFailsOnAFullDiskSaysToFreeSpaceAndNeverToMoveTheFileAside) {
    struct Case {
        const char* what;
        int code;
        int systemErrno;
        // Empty when the free space is not known.
        std::optional<std::uintmax_t> freeBytes;
        const char* says;
    };
    // In the second case 1 << 30 bytes, one GiB, are free, so only ENOSPC can lead to "is full".
    // In the third there is no errno, and the 4096 free bytes decide.
    const Case cases[] = {
        {"SQLite says full", 13 /* SQLITE_FULL */, 0, std::nullopt, "is full"},
        {"an I/O error from ENOSPC", 10 /* SQLITE_IOERR */, ENOSPC, std::uintmax_t{1} << 30, "is full"},
        {"an I/O error on a disk with no room", 10, 0, std::uintmax_t{4096}, "is full"},
        {"another I/O error", 10, EIO, std::uintmax_t{1} << 30, "is kept as it is"},
        {"an unknown failure", 1 /* SQLITE_ERROR */, 0, std::nullopt, "is kept as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string words =
            engine::store::openFailureWords("/data/settings.db", c.code, "disk I/O error", c.systemErrno, c.freeBytes);
        EXPECT_NE(words.find(c.says), std::string::npos) << words;
        // Checks both directions: the advice to free space is given when the disk is full and left
        // out otherwise.
        EXPECT_EQ(std::string(c.says) == "is full", words.find("free some space") != std::string::npos) << words;
        EXPECT_EQ(words.find("move it aside"), std::string::npos) << words;
        EXPECT_EQ(words.find("fresh save"), std::string::npos) << words;
    }
}

}  // namespace
