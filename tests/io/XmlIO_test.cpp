/*
 * Checks how records travel as XML between memory and two kinds of place: slots of the settings
 * store, through SetPrefs and GetPrefs, and .xml files, through the path, platform and resources
 * calls. The round-trip cases write a record, read it back as an optional and compare the two with
 * fieldsEqual; others put raw text in the slot or file by hand to reach states a write would not
 * produce. A missing slot reads as no record, a missing file as a fresh one, and text that does
 * not parse throws XmlReadError.
 */
#include "io/XmlIO.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Records.h"
#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/LimitData.h"
#include "game/records/SignData.h"

namespace {

using engine::reflect::fieldsEqual;

using XmlPrefs = StoreFixture;

TEST_F(XmlPrefs, ARecordReadsBackFromItsKeyFieldForField) {
    GameData game;
    game.players = {0, 3};
    game.coin = 250;
    game.tutorial = "hold";
    XmlIO::SetPrefs("game_data", game);
    const std::optional<GameData> back = XmlIO::GetPrefs<GameData>("game_data");
    ASSERT_TRUE(back);
    EXPECT_TRUE(fieldsEqual(*back, game));
    EXPECT_EQ(store->get("game_data"), toXml(game)) << "the slot holds the plain document";

    Journal journal;
    // Covers a list of nested records and a nested date. 0.25f has an exact binary value, so no
    // decimal rounding enters the comparison.
    journal.quests = {{4, "x", true, 0.25f}};
    journal.since = YearData{1, 2, 2003};
    XmlIO::SetPrefs("quest_data", journal);
    const std::optional<Journal> journalBack = XmlIO::GetPrefs<Journal>("quest_data");
    ASSERT_TRUE(journalBack);
    EXPECT_TRUE(fieldsEqual(*journalBack, journal));

    // The slot still holds the 250 coins and the text "hold" from above; neither may survive,
    // since a write does not merge with the old document.
    XmlIO::SetPrefs("game_data", GameData{});
    EXPECT_TRUE(fieldsEqual(*XmlIO::GetPrefs<GameData>("game_data"), GameData{})) << "a write replaces the record";
}

TEST_F(XmlPrefs, AbsentReadsAndIgnoredWrites) {
    EXPECT_FALSE(XmlIO::GetPrefs<GameData>("game_data")) << "never written";

    XmlIO::SetPrefs("audio_data", AudioData{1, 1, 1});
    store->remove("audio_data");
    EXPECT_FALSE(XmlIO::GetPrefs<AudioData>("audio_data")) << "removed";

    store->set("daily_data", "");
    EXPECT_FALSE(XmlIO::GetPrefs<GameData>("daily_data")) << "an empty text";

    XmlIO::SetPrefs("", GameData{});
    XmlIO::SetPrefs("sign_data", std::optional<SignData>{});
    EXPECT_FALSE(store->has("")) << "an empty key writes nothing";
    EXPECT_FALSE(store->has("sign_data")) << "an absent record writes nothing";
    EXPECT_FALSE(XmlIO::GetPrefs<GameData>(""));
}

TEST_F(XmlPrefs, ADamagedTextFailsTheRead) {
    // The tags are well formed and only the value is bad: "lots" is no number for coin. That must
    // throw rather than read as a record with a default coin.
    store->set("game_data", "<GameData><coin>lots</coin></GameData>");
    EXPECT_THROW(XmlIO::GetPrefs<GameData>("game_data"), XmlReadError);
    EXPECT_EQ(store->get("game_data"), "<GameData><coin>lots</coin></GameData>") << "reading changes nothing";
}

TEST_F(XmlPrefs, WithoutAStoreReadsAreAbsentAndWritesWarn) {
    engine::SettingsStore::install(nullptr);
    // Capturing starts before the write so that its warning is caught.
    engine::CapturedLog log;
    XmlIO::SetPrefs("game_data", GameData{});
    EXPECT_FALSE(XmlIO::GetPrefs<GameData>("game_data"));
    EXPECT_TRUE(log.contains("\"game_data\" was not saved"));
}

using XmlFiles = StoreFixture;

TEST_F(XmlFiles, ThePathIsAppendedToTheFolderAsItIs) {
    EquiptData hats{{0, 1}, 1};
    XmlIO::SetPath("/hats", hats);
    EXPECT_TRUE(std::filesystem::exists(appFolder / "hats.xml"));
    // The name is joined to the folder as plain text, so without a leading slash the file lands
    // beside appFolder, not in it.
    XmlIO::SetPath("-side", hats);
    EXPECT_TRUE(std::filesystem::exists(appFolder.string() + "-side.xml")) << "no separator is added";
    EXPECT_TRUE(fieldsEqual(*XmlIO::GetPath<EquiptData>("/hats"), hats));

    XmlIO::SetPlatform("/mine", hats);
    EXPECT_EQ(engine::readFile(userFolder / "mine.xml"), toXml(hats));
    EXPECT_TRUE(fieldsEqual(*XmlIO::GetPlatform<EquiptData>("/mine"), hats));
}

TEST_F(XmlFiles, AMissingFileGivesAFreshRecordAndAnEmptyNameNothing) {
    const std::optional<GameData> fresh = XmlIO::GetPath<GameData>("/missing");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fieldsEqual(*fresh, GameData{}));
    // Only a missing file gives a fresh record; the empty names below give none.
    ASSERT_TRUE(XmlIO::GetPlatform<GameData>("/missing"));
    EXPECT_FALSE(XmlIO::GetPath<GameData>(""));
    EXPECT_FALSE(XmlIO::GetPlatform<GameData>(""));
    EXPECT_FALSE(XmlIO::GetResources<GameData>(""));

    XmlIO::SetPath("", GameData{});
    XmlIO::SetPlatform("/absent", std::optional<GameData>{});
    EXPECT_FALSE(std::filesystem::exists(userFolder / "absent.xml"));
}

TEST_F(XmlFiles, ResourcesComeFromTheResourcesFolder) {
    EXPECT_TRUE(fieldsEqual(*XmlIO::GetResources<AudioData>("volumes"), AudioData{})) << "no resource: fresh";
    std::filesystem::create_directories(appFolder / "Resources");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(appFolder / "Resources" / "volumes.xml") << "<AudioData><music>0.5</music></AudioData>";
    EXPECT_EQ(XmlIO::GetResources<AudioData>("volumes")->music, 0.5f);
}

TEST_F(XmlFiles, ADamagedFileFailsTheRead) {
    // Here the markup itself is cut off, with both elements left open.
    std::ofstream(appFolder / "bad.xml") << "<GameData><coin>";
    EXPECT_THROW(XmlIO::GetPath<GameData>("/bad"), XmlReadError);
}

}  // namespace
