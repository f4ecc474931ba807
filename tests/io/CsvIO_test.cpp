/*
 * Writes and reads comma-separated grids in the app folder and the user folder and checks both the
 * file text and the cells that come back. The two folders have a pair of calls each. Writing takes
 * a flat list with its row and column counts, while reading returns one flat list, so the shape of
 * the grid is not handed back.
 */
#include "io/CsvIO.h"

#include <gtest/gtest.h>

#include <fstream>

#include "StoreFixture.h"
#include "engine/platform/Files.h"

namespace {

using Csv = StoreFixture;
using Cells = std::vector<std::string>;

TEST_F(Csv, RowsAreWrittenCellByCellAndReadBackFlat) {
    CsvIO::SetPath("/grid", {"a", "b", "c", "d"}, 2, 2);
    EXPECT_EQ(engine::readFile(appFolder / "grid.csv"), "a,b\nc,d\n");
    EXPECT_EQ(CsvIO::GetPath("/grid"), Cells({"a", "b", "c", "d"}));

    CsvIO::SetPlatform("/grid", {"1", "2", "3"}, 1, 3);
    EXPECT_EQ(engine::readFile(userFolder / "grid.csv"), "1,2,3\n");
    EXPECT_EQ(CsvIO::GetPlatform("/grid"), Cells({"1", "2", "3"}));

    CsvIO::SetPath("/short", {"a", "b", "c"}, 2, 2);
    EXPECT_EQ(engine::readFile(appFolder / "short.csv"), "a,b\nc,\n") << "a missing cell is written empty";
}

TEST_F(Csv, EmptyFieldsAreKeptAndThereIsNoQuoting) {
    // An empty line counts as one empty cell, but the newline at the end of the text adds none. A
    // quote is an ordinary character, so the comma between quotes still splits.
    const struct {
        const char* text;
        Cells cells;
    } cases[] = {
        {"a,,b\n", {"a", "", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"\"x,y\",z\n", {"\"x", "y\"", "z"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {",\n", {"", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Binary mode keeps the newlines byte for byte as given, and truncation clears the
        // previous case.
        std::ofstream(appFolder / "cells.csv", std::ios::trunc | std::ios::binary) << c.text;
        EXPECT_EQ(CsvIO::GetPath("/cells"), c.cells) << c.text;
    }
}

TEST_F(Csv, MissingFileAndEmptyName) {
    EXPECT_EQ(CsvIO::GetPath("/none"), Cells{}) << "a missing file reads empty";
    EXPECT_EQ(CsvIO::GetPlatform("/none"), Cells{});
    // An empty name gives no value at all, unlike a missing file, which gives an empty list.
    EXPECT_FALSE(CsvIO::GetPath(""));
    EXPECT_FALSE(CsvIO::GetPlatform(""));
    CsvIO::SetPath("", {"a"}, 1, 1);
    EXPECT_FALSE(std::filesystem::exists(appFolder.string() + ".csv"));
}

}  // namespace
