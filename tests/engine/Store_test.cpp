/*
 * Checks the settings store against real files: what it keeps, how it opens, and what it does with
 * a file it cannot use. Most tests fill a temporary folder, close the store so that everything is
 * in the database file, then alter that file or its folder and open again. Damaged and foreign
 * databases must be moved aside under a new name, byte for byte, while a working store takes their
 * place. Paths that cannot hold a store must instead fail with words that name the obstacle.
 * Closing before touching the file matters throughout, because an open store keeps recent writes
 * in a separate log.
 */
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../ChildWait.h"
#include "../TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

using engine::SettingsStore;

std::unique_ptr<SettingsStore> openIn(const TempFolder& folder) {
    std::string error;
    auto store = SettingsStore::open(folder.path(), &error);
    EXPECT_TRUE(store) << error;
    return store;
}

/// The damaged database files moved aside in `folder` (their journals left out).
std::vector<std::filesystem::path> movedAsideIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A moved database's journals share its prefix, so without the two suffix checks one
        // damaged store could count as several.
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            files.push_back(entry.path());
    }
    return files;
}

TEST(SettingsStore, KeepsTextValuesUnderTextKeys) {
    const TempFolder folder;
    auto store = openIn(folder);
    ASSERT_TRUE(store);

    EXPECT_FALSE(store->has("game_data")) << "a key never written";
    EXPECT_FALSE(store->get("game_data"));

    // Keys and values that would break SQL built from text, and bytes a C string would cut.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"game_data", "<GameData><coin>5</coin></GameData>"},
        {"it's", "value with 'quotes' and \"double\""},
        {"x'); DROP TABLE settings; --", "still here"},
        {"nul", std::string("a\0b", 3)},
        {"unicode", "Tiếng Việt"},
        {"empty", ""},
    };
    // Everything is written before anything is read back, so a key that disturbed the table or
    // another row would show in the second loop.
    for (const auto& [key, value] : entries) ASSERT_TRUE(store->set(key, value)) << key;
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store->has(key)) << key;
        EXPECT_EQ(store->get(key), value) << key;
    }

    ASSERT_TRUE(store->set("game_data", "second"));
    EXPECT_EQ(store->get("game_data"), "second") << "a write replaces the earlier value";

    ASSERT_TRUE(store->remove("game_data"));
    EXPECT_FALSE(store->has("game_data"));
    EXPECT_FALSE(store->get("game_data")) << "a removed key reads absent";
    EXPECT_TRUE(store->remove("game_data")) << "removing a missing key is no failure";

    // Refused on writing, and read as absent rather than as an error.
    EXPECT_FALSE(store->set("", "v")) << "an empty key is refused";
    EXPECT_FALSE(store->has(""));
    EXPECT_FALSE(store->get(""));
}

TEST(SettingsStore, ValuesSurviveClosingAndLiveInOneWalDatabase) {
    const TempFolder folder;
    {
        auto store = openIn(folder);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("hat_data", "<EquiptData/>"));
        // Checked while the store is open, since a clean close folds the log into the database and
        // removes it.
        EXPECT_TRUE(std::filesystem::exists(folder / "settings.db-wal")) << "the store journals in WAL mode";
        EXPECT_EQ(store->file(), folder / "settings.db");
    }
    auto reopened = openIn(folder);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->get("hat_data"), "<EquiptData/>");
}

TEST(SettingsStore, OpenCreatesTheFolderAndInstallsAsTheProcessStore) {
    const TempFolder folder;
    // None of the three levels exists yet, so the open has to create the whole chain.
    const std::filesystem::path nested = folder / "a/b/runner";
    auto store = SettingsStore::open(nested);
    ASSERT_TRUE(store);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Masked to the permission bits and compared for equality: the owner has full access, and
    // group and others have none.
    EXPECT_EQ(std::filesystem::status(nested).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Opening alone does not install a store; that takes the separate call below.
    EXPECT_EQ(SettingsStore::current(), nullptr);
    SettingsStore::install(store.get());
    EXPECT_EQ(SettingsStore::current(), store.get());
    store.reset();
    EXPECT_EQ(SettingsStore::current(), nullptr) << "a closed store uninstalls itself";
}

// The path asked for lies below a plain file. The error must name that file as the obstacle, not
// just the runner folder that could not be made.
TEST(SettingsStore, OpenFailsClearlyWhenTheFolderCannotBeMade) {
    const TempFolder folder;
    { std::ofstream(folder / "file") << "not a folder"; }
    engine::CapturedLog log;
    std::string error;
    EXPECT_FALSE(SettingsStore::open(folder / "file/runner", &error));
    EXPECT_NE(error.find("could not create"), std::string::npos) << error;
    EXPECT_NE(error.find("'" + (folder / "file").string() + "' is a file, not a folder"), std::string::npos) << error;
    EXPECT_TRUE(log.contains("could not create"));
}

/// Damage written over a store that held records.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
};

// Writes a repeatable pattern in place and leaves the other bytes alone. The first byte is 0xA5;
// the second is 0xA5 ^ 37 = 0x80.
void overwriteFrom(const std::filesystem::path& file, std::streamoff at, std::size_t count) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(at);
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(0xA5 ^ (i * 37)));
}

TEST(SettingsStore, ADamagedFileIsMovedAsideAndAFreshStoreMade) {
    // With pages of 4096 bytes, the third case starts 8 bytes into page 2, and the last keeps page
    // 1 and only 100 bytes of page 2.
    const Damage damages[] = {
        {"not a database", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc) << "hello, not sqlite"; }},
        {"header overwritten", [](const std::filesystem::path& f) { overwriteFrom(f, 0, 100); }},
        {"a table page overwritten", [](const std::filesystem::path& f) { overwriteFrom(f, 4096 + 8, 2000); }},
        {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 4096 + 100); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const TempFolder folder;
        {
            auto store = openIn(folder);
            ASSERT_TRUE(store);
            // 200 rows of 100 bytes are far more than one page holds, so the damaged pages are
            // ones in use.
            for (int i = 0; i < 200; ++i) store->set("key_" + std::to_string(i), std::string(100, 'x'));
        }  // closing checkpoints the log into the database file
        const std::filesystem::path file = folder / "settings.db";
        // A log left behind could supply intact pages in place of the damaged ones, and the case
        // would test nothing.
        ASSERT_FALSE(std::filesystem::exists(folder / "settings.db-wal"));
        damage.apply(file);
        // Taken after the damage and before the open, to show later that the store moved the file
        // without altering it.
        const std::optional<std::string> damagedBytes = engine::readFile(file);

        engine::CapturedLog log;
        auto store = openIn(folder);
        ASSERT_TRUE(store);
        // The empty prefix matches every key. How many rows come back is left open, as it depends
        // on the damage, but a row that does come back must be whole.
        for (const std::string& key : store->keysStartingWith(""))
            EXPECT_EQ(store->get(key), std::string(100, 'x')) << "only rows that read whole are saved: " << key;
        EXPECT_TRUE(store->set("after", "works"));

        const std::vector<std::filesystem::path> moved = movedAsideIn(folder.path());
        ASSERT_EQ(moved.size(), 1u) << "the damaged file is kept";
        EXPECT_EQ(engine::readFile(moved[0]), damagedBytes) << "and kept unchanged";

        const std::vector<engine::LogLine> lines = log.lines();
        // Exactly one line, so the player gets a single warning, and it must say where the damaged
        // file went.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].message.find(moved[0].string()), std::string::npos) << lines[0].message;
    }
}

TEST(SettingsStore, TheRowsOfADamagedFileThatStillReadAreSavedIntoTheFreshStore) {
    const TempFolder folder;
    // Each value carries its row's number, so a row saved under the wrong key would be noticed.
    // The padding makes it about 336 bytes, some 11 or 12 rows to a page.
    const auto valueOf = [](int i) { return "<GameData><coin>" + std::to_string(i) + "</coin>" + std::string(300, 'v') + "</GameData>"; };
    constexpr int kRows = 400;
    {
        auto store = openIn(folder);
        ASSERT_TRUE(store);
        // Starting at 1000 keeps the keys equally long, key_1000 to key_1399, so their text order
        // is also their number order.
        for (int i = 0; i < kRows; ++i) ASSERT_TRUE(store->set("key_" + std::to_string(1000 + i), valueOf(i)));
    }
    const std::filesystem::path file = folder / "settings.db";
    std::filesystem::remove(folder / "settings.db.last-good");  // no copy to restore from: only the salvage
    const auto pages = static_cast<std::streamoff>(std::filesystem::file_size(file) / 4096);
    // Enough pages that losing a single one stays well below the tenth of the rows allowed further
    // down.
    ASSERT_GT(pages, 20);
    // The integer division comes first, so the damage starts on a page boundary and covers one
    // whole page: with 41 pages, page index 20 at byte 81920.
    overwriteFrom(file, (pages / 2) * 4096, 4096);  // one leaf page in the middle

    engine::CapturedLog log;
    auto store = openIn(folder);
    ASSERT_TRUE(store);
    ASSERT_EQ(movedAsideIn(folder.path()).size(), 1u) << "the damaged file is still moved aside";
    int saved = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::optional<std::string> value = store->get("key_" + std::to_string(1000 + i));
        // A lost row reads as absent, which is accepted here; a wrong value is not.
        if (!value) continue;
        EXPECT_EQ(*value, valueOf(i));
        ++saved;
    }
    EXPECT_GT(saved, kRows * 9 / 10) << "one bad page costs only its own rows";
    // At least one row has to be missing, which proves that the damage hit rows and not an unused
    // page.
    EXPECT_LT(saved, kRows);
    EXPECT_TRUE(log.contains(std::to_string(saved) + " record(s) that still read were saved")) << "the count is said";
    // Closes the store, so the next open can only find what reached the disk.
    auto reopened = std::move(store);
    reopened.reset();
    EXPECT_TRUE(openIn(folder)->has("key_1000")) << "the saved rows are durable";
}

// The file is a valid SQLite database with a table that is not the store's. It gets its own name
// prefix, apart from damaged files, and its rows are not salvaged.
TEST(SettingsStore, AnotherProgramsDatabaseIsMovedAsideUntouched) {
    const TempFolder folder;
    const std::filesystem::path file = folder / "settings.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('one')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Read once the other connection is closed, so these are the final bytes the moved file is
    // compared with.
    const std::optional<std::string> foreignBytes = engine::readFile(file);
    engine::CapturedLog log;
    auto store = openIn(folder);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->set("game_data", "<GameData/>"));
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("settings.db.foreign-")) moved.push_back(entry.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(engine::readFile(moved[0]), foreignBytes) << "kept exactly as it was";
    EXPECT_TRUE(log.contains("songs")) << "the warning says what the file holds";
    // "record(s)" is the wording the salvage uses when it reports saved rows, so its absence shows
    // that no salvage was reported.
    EXPECT_FALSE(log.contains("record(s)")) << "nothing of another program's file is copied";
}

/// Opens a store in `folder` as a user who is not root (root may write anywhere), in a child
/// process; answers the error text, or "opened".
std::string openAsUser(const std::filesystem::path& folder) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    // Empties the output buffers before the fork, so the child does not inherit pending text that
    // could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group is changed first, because a process that has given up root may no longer
        // change it. When the tests do not run as root, nothing is changed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string error;
        // The store is a temporary and closes at the end of this statement; only whether it opened
        // is kept.
        const bool opened = SettingsStore::open(folder, &error) != nullptr;
        const std::string text = opened ? "opened" : error;
        // The answer travels through the pipe because the child has its own copy of memory. If the
        // child ends early, the parent gets an empty text, which fails the caller's search for the
        // path.
        if (::write(pipeFds[1], text.data(), text.size()) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    // Reads until the end of the pipe, which comes once each write end is closed. That is why the
    // parent closes its own before this loop.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // Waited for after reading, since a child with more text than the pipe holds could not finish
    // before it is read. The limit keeps a stuck child from hanging the tests.
    EXPECT_TRUE(child_wait::waitBounded(child, child_wait::kChildLimit)) << "the child did not end";
    return text;
}

// Each case makes the folder unfit in one way, opens it from the child process, and expects the
// quoted path and the plain reason in the error.
TEST(SettingsStore, APathThatCannotHoldTheStoreIsNamedInPlainWords) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& folder);  // makes `folder` unfit
        // Empty when the data folder itself is to blame.
        const char* subject;                                // the path the words must name, in `folder`
        const char* words;
    };
    const Case cases[] = {
        {"a folder named settings.db", [](const std::filesystem::path& f) {
             std::filesystem::create_directories(f / "settings.db");
             // Open to everybody, so the child is stopped by the folder in the database's place
             // and not by missing rights.
             std::filesystem::permissions(f, std::filesystem::perms::all);
         },
         "settings.db", "is a folder, not a file"},
        {"a dangling link named settings.db",
         [](const std::filesystem::path& f) {
             std::filesystem::create_directories(f);
             std::filesystem::permissions(f, std::filesystem::perms::all);
             // The link exists but its target does not, so the words must tell a broken link from
             // a store that is simply not there yet.
             std::filesystem::create_symlink(f / "gone.db", f / "settings.db");
         },
         "settings.db", "which does not exist"},
        {"a data folder that is a file",
         [](const std::filesystem::path& f) {
             std::filesystem::create_directories(f.parent_path());
             std::ofstream(f) << "not a folder";
         },
         "", "is a file, not a folder"},
        {"a read-only data folder",
         [](const std::filesystem::path& f) {
             std::filesystem::create_directories(f);
             // No write bit for anyone. The owner's bits matter when the tests run as an ordinary
             // user, the others' bits when the child has given up root.
             std::filesystem::permissions(f, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
         },
         "", "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        std::filesystem::permissions(temp.path(), std::filesystem::perms::all);  // the child may not be root
        const std::filesystem::path folder = temp / "runner";
        c.make(folder);
        const std::string error = openAsUser(folder);
        ASSERT_NE(error, "opened");
        const std::filesystem::path subject = *c.subject ? folder / c.subject : folder;
        // The quotes are part of the search: for the data folder, a message naming only a file
        // inside it does not match, because the closing quote would come later.
        EXPECT_NE(error.find("'" + subject.string() + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_EQ(error.find("unable to open database file"), std::string::npos) << "not SQLite's words: " << error;
        // Gives the owner write access again, so the folder's content can be deleted. The second
        // call takes an error code so that a failure there does not throw.
        std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all);
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    }
}

// Both rounds run straight after each other, so a name made from the time alone could be the same
// twice.
TEST(SettingsStore, ASecondDamageOnTheSameSecondGetsItsOwnName) {
    const TempFolder folder;
    for (int round = 0; round < 2; ++round) {
        std::ofstream(folder / "settings.db", std::ios::trunc) << "garbage " << round;
        // The store is a temporary and closes with this statement, so the next round writes its
        // garbage over a closed database.
        ASSERT_TRUE(openIn(folder));
    }
    EXPECT_EQ(movedAsideIn(folder.path()).size(), 2u) << "no damaged file replaces another";
}

}  // namespace
