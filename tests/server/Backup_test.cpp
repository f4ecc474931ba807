// The backups README describes, made while the server serves, restore the accounts.
#include "ServerTest.h"

#include <cstdlib>
#include <filesystem>

#include "../TempFolder.h"

namespace {

using Backup = ServerTest;
// Registers a player and a quest total on a running server, copies the database with the backend's
// own tools, and opens the copy through a second store. SQLite is copied with the sqlite3 program,
// PostgreSQL with pg_dump and pg_restore into a fresh database. The server keeps running
// throughout, and an upload after the backup proves it still answers.
RUN_ON_EVERY_BACKEND(Backup);

/// The folder of the newest PostgreSQL programs (pg_dump, pg_restore), as the test cluster finds them.
std::filesystem::path postgresPrograms() {
    // The path ends in "bin", so its parent's name is the version. Versions are compared as
    // numbers, because as text "9" would come after "16". Without a pg_dump the path stays empty,
    // which the test asserts against.
    std::filesystem::path newest;
    if (std::filesystem::exists("/usr/lib/postgresql"))
        for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql"))
            if (std::filesystem::exists(version.path() / "bin" / "pg_dump") &&
                (newest.empty() || std::stoi(version.path().filename().string()) > std::stoi(newest.parent_path().filename().string())))
                newest = version.path() / "bin";
    return newest;
}

// Gives the raw status from the shell, where 0 means that the command ran and succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

// Keeps spaces and shell characters in a path or URL literal. The text itself must hold no single
// quote, which would end the quoting.
std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

TEST_P(Backup, ABackupMadeWhileServingRestoresTheAccountAndItsTotals) {
    TestServer& server = start();
    const Got player = server.registerAccount("player01", "secret01", "p@example.vn");
    ASSERT_EQ(server.quest(player.token(), "2", "41").status(), "200");
    TempFolder folder;
    const std::string file = (folder / "backup").string();
    // Declared outside the branch so that the PostgreSQL database lives until the store below is
    // done with it.
    std::unique_ptr<TestDatabase> restored;
    std::string restoredUrl;
    if (std::string(GetParam()) == "sqlite") {
        const std::string database = databaseUrl().substr(std::string("sqlite:").size());
        ASSERT_EQ(run("sqlite3 " + inQuotes(database) + " " + inQuotes(".backup " + file)), 0);
        restoredUrl = "sqlite:" + (folder / "restored.db").string();
        std::filesystem::copy_file(file, folder / "restored.db");
    } else {
        const std::filesystem::path programs = postgresPrograms();
        ASSERT_FALSE(programs.empty());
        ASSERT_EQ(run(inQuotes((programs / "pg_dump").string()) + " --format=custom --file=" + inQuotes(file) + " " + inQuotes(databaseUrl())), 0);
        restored = std::make_unique<TestDatabase>("postgresql");  // an empty database to restore into
        restoredUrl = restored->url();
        // With --no-owner the restored objects belong to the connecting role, so the owner named
        // in the dump need not exist.
        ASSERT_EQ(run(inQuotes((programs / "pg_restore").string()) + " --no-owner --dbname=" + inQuotes(restoredUrl) + " " + inQuotes(file)), 0);
    }
    // The server went on serving while the backup was made.
    EXPECT_EQ(server.quest(player.token(), "2", "1").status(), "200");

    // The backup was made before the last upload, so the restored total is 41 and not the server's
    // 42.
    const auto store = server::openStore(restoredUrl, 1);
    const auto account = store->findAccount("player01");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->uid, player.uid());
    const auto totals = store->questTotals();
    ASSERT_EQ(totals.size(), 1U);
    EXPECT_EQ(totals[0].total, 41);
    // Its sessions come back with it.
    EXPECT_EQ(store->addQuestProgress({.tokenHash = server::tokenHash(player.token()), .now = server.now(), .quest = 2,
                                       .day = totals[0].day, .value = 1, .request = {}}),
              server::UploadResult::applied);
}

}  // namespace
