#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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
        EXPECT_TRUE(std::filesystem::exists(folder / "settings.db-wal")) << "the store journals in WAL mode";
        EXPECT_EQ(store->file(), folder / "settings.db");
    }
    auto reopened = openIn(folder);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->get("hat_data"), "<EquiptData/>");
}

TEST(SettingsStore, OpenCreatesTheFolderAndInstallsAsTheProcessStore) {
    const TempFolder folder;
    const std::filesystem::path nested = folder / "a/b/runner";
    auto store = SettingsStore::open(nested);
    ASSERT_TRUE(store);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(std::filesystem::status(nested).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    EXPECT_EQ(SettingsStore::current(), nullptr);
    SettingsStore::install(store.get());
    EXPECT_EQ(SettingsStore::current(), store.get());
    store.reset();
    EXPECT_EQ(SettingsStore::current(), nullptr) << "a closed store uninstalls itself";
}

TEST(SettingsStore, OpenFailsClearlyWhenTheFolderCannotBeMade) {
    const TempFolder folder;
    { std::ofstream(folder / "file") << "not a folder"; }
    engine::CapturedLog log;
    std::string error;
    EXPECT_FALSE(SettingsStore::open(folder / "file/runner", &error));
    EXPECT_NE(error.find("could not create"), std::string::npos) << error;
    EXPECT_TRUE(log.contains("could not create"));
}

/// Damage written over a store that held records.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
};

void overwriteFrom(const std::filesystem::path& file, std::streamoff at, std::size_t count) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(at);
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(0xA5 ^ (i * 37)));
}

TEST(SettingsStore, ADamagedFileIsMovedAsideAndAFreshStoreMade) {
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
            for (int i = 0; i < 200; ++i) store->set("key_" + std::to_string(i), std::string(100, 'x'));
        }  // closing checkpoints the log into the database file
        const std::filesystem::path file = folder / "settings.db";
        ASSERT_FALSE(std::filesystem::exists(folder / "settings.db-wal"));
        damage.apply(file);
        const std::optional<std::string> damagedBytes = engine::readFile(file);

        engine::CapturedLog log;
        auto store = openIn(folder);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->has("key_0")) << "the fresh store starts empty";
        EXPECT_TRUE(store->set("after", "works"));

        const std::vector<std::filesystem::path> moved = movedAsideIn(folder.path());
        ASSERT_EQ(moved.size(), 1u) << "the damaged file is kept";
        EXPECT_EQ(engine::readFile(moved[0]), damagedBytes) << "and kept unchanged";

        const std::vector<engine::LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].message.find(moved[0].string()), std::string::npos) << lines[0].message;
    }
}

TEST(SettingsStore, ASecondDamageOnTheSameSecondGetsItsOwnName) {
    const TempFolder folder;
    for (int round = 0; round < 2; ++round) {
        std::ofstream(folder / "settings.db", std::ios::trunc) << "garbage " << round;
        ASSERT_TRUE(openIn(folder));
    }
    EXPECT_EQ(movedAsideIn(folder.path()).size(), 2u) << "no damaged file replaces another";
}

}  // namespace
