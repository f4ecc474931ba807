/*
 * Checks App's static helpers: number text, base64, records turned to bytes and back, logging,
 * file writing, debug lines and the data folder. The conversion tests run small tables of input
 * and expected output. The log tests put a CapturedLog in scope before they call App and then read
 * the lines it gathered, just as the debug line test builds its Engine first. The file and path
 * tests touch state outside themselves, so they put it back at their end.
 */
#include "core/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/TimeData.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/DataPaths.h"

namespace {

// Each hex digit gives four bits, leading zeros kept, and a character that is no hex digit is
// skipped: "a-B" gives 1010 then 1011.
TEST(AppHexToBinary, Table) {
    const struct {
        const char* hex;
        const char* binary;
    } cases[] = {
        {"", ""}, {"1f", "00011111"}, {"1F", "00011111"}, {"G1", "0001"}, {"a-B", "10101011"}, {"09", "00001001"},
    };
    for (const auto& c : cases) EXPECT_EQ(App::HexToBinary(c.hex), c.binary) << c.hex;
}

// The digits are read as a 32-bit two's complement pattern, so 32 ones are -1 and a one with 31
// zeros is INT32_MIN. Shorter text counts as having zeros in front.
TEST(AppBinaryToDecimal, Table) {
    const struct {
        std::string binary;
        std::int32_t value;
    } cases[] = {
        {"101", 5}, {"0", 0}, {std::string(32, '1'), -1}, {"1" + std::string(31, '0'), INT32_MIN}, {std::string(31, '1'), INT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(App::BinaryToDecimal(c.binary), c.value) << c.binary;
    // A digit other than 0 or 1, a 33rd digit, empty text and an inner space are refused with an
    // exception, not skipped as in HexToBinary.
    for (const std::string& bad : {std::string("102"), std::string(33, '1'), std::string(""), std::string("1 0")})
        EXPECT_THROW(App::BinaryToDecimal(bad), std::invalid_argument) << bad;
}

TEST(AppBase64, RoundTripsAndHandlesTheAbsentCases) {
    // The rows cover both padding lengths and none. The last has a zero byte inside, so its string
    // is built with an explicit length; ff 00 10 splits into the six-bit values 63, 48, 0 and 16,
    // which are "/wAQ".
    const struct {
        std::string bytes;
        std::string base64;
    } cases[] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\x00\x10", 3), "/wAQ"}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> raw(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(App::BytesToBase64(raw), c.base64);
        EXPECT_EQ(App::Base64ToBytes(c.base64), raw);
    }
    // No bytes encode to nullopt rather than to empty text, while decoding takes both nullopt and
    // empty text as no bytes.
    EXPECT_EQ(App::BytesToBase64({}), std::nullopt);
    EXPECT_TRUE(App::Base64ToBytes(std::nullopt).empty());
    EXPECT_TRUE(App::Base64ToBytes(std::string()).empty());
    // In turn: a length that is no multiple of four, three padding signs, a character outside the
    // alphabet, and padding before the end.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg=="})
        EXPECT_THROW(App::Base64ToBytes(std::string(bad)), std::invalid_argument) << bad;
}

// A record with one field of each kind the byte form must carry: a number, optional text, a list
// of other records, a bool and a float. fields() lists them for the reflection code; a member left
// out there would be missing from the comparison below too.
struct Nested {
    std::int32_t count = 0;
    std::optional<std::string> note;
    std::vector<TimeData> times;
    bool flag = false;
    float ratio = 0.0f;
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("count", &Nested::count), field("note", &Nested::note), field("times", &Nested::times),
                          field("flag", &Nested::flag), field("ratio", &Nested::ratio)};
    }
};

TEST(AppObjectBytes, RecordsRoundTripAndDamagedBytesGiveNothing) {
    EXPECT_TRUE(App::ObjectToBytes<Nested>(nullptr).empty());
    EXPECT_EQ(App::BytesToObject<Nested>({}), std::nullopt);

    // The values are chosen to differ from the defaults: a negative number, text with a multi-byte
    // character, and a ratio that binary holds exactly.
    Nested record{-3, "ghi chú", {TimeData{{1, 2, 3}, {4, 5, 2026}}, TimeData{}}, true, 0.25f};
    const std::vector<std::uint8_t> bytes = App::ObjectToBytes(&record);
    const std::optional<Nested> back = App::BytesToObject<Nested>(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(engine::reflect::fieldsEqual(*back, record));

    // The cut starts at 1 because the empty input was checked above. A record cut short at
    // whatever byte must be refused whole, not returned half filled.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        EXPECT_EQ(App::BytesToObject<Nested>(std::span(bytes).first(cut)), std::nullopt) << "cut at " << cut;
    // One byte too many is refused as well: the reader must end exactly at the end of its input.
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(App::BytesToObject<Nested>(longer), std::nullopt);
}

TEST(AppLog, WritesTheTextFormAtEachLevel) {
    engine::CapturedLog log;
    // Text, a number, a bool and an exception go through the same calls; a bool is written as a
    // word, not as 1.
    App::Log("PoolCfg.Load() Done!");
    App::LogWarning(42);
    App::LogError(true);
    App::LogException(std::runtime_error("outer"));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].message, "PoolCfg.Load() Done!");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[1].message, "42");
    EXPECT_EQ(lines[2].message, "true");
    EXPECT_EQ(lines[3].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[3].message, "outer");
}

TEST(AppLog, ExceptionsAreToldInWordsNotMangledTypeNames) {
    // A local type, whose raw type name would be unreadable in a log. Its message stands alone,
    // while the standard out_of_range, whose text says little, gets its type name added.
    struct ScreenMissing : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    engine::CapturedLog log;
    App::LogException(ScreenMissing("No template of the screen class UIIntro"));
    App::LogException(std::out_of_range("vector::_M_range_check"));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "No template of the screen class UIIntro");
    EXPECT_EQ(lines[1].message, "vector::_M_range_check (std::out_of_range)");
}

TEST(AppLog, ExceptionsAreLoggedWithWhatCausedThem) {
    engine::CapturedLog log;
    try {
        try {
            throw std::runtime_error("disk full");
        } catch (...) {
            // Wraps the exception being handled inside the new one, so it has to be called within
            // this catch block.
            std::throw_with_nested(std::runtime_error("save failed"));
        }
    } catch (const std::exception& e) {
        // Caught by reference: a copy as std::exception would lose the nested cause. The outer
        // error comes first, its cause on a line of its own.
        App::LogException(e);
    }
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("save failed"), std::string::npos);
    EXPECT_NE(lines[1].message.find("caused by"), std::string::npos);
    EXPECT_NE(lines[1].message.find("disk full"), std::string::npos);
}

TEST(AppFiles, BytesToFileCreatesOrReplacesAndReportsFailure) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("runner-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "out.bin";
    const std::vector<std::uint8_t> first{1, 2, 3, 4}, second{9};
    ASSERT_TRUE(App::BytesToFile(file, first));
    // Four bytes, then one: a size of 1 shows that the old content was replaced, not overwritten
    // in part or added to.
    ASSERT_TRUE(App::BytesToFile(file, second));
    EXPECT_EQ(std::filesystem::file_size(file), 1u);

    engine::CapturedLog log;
    // The parent folder is not created on the way. The failure is a false result plus a log line
    // naming the path, not an exception.
    EXPECT_FALSE(App::BytesToFile(dir / "missing" / "x.bin", first));
    EXPECT_TRUE(log.contains("missing"));
    std::filesystem::remove_all(dir);
}

TEST(AppDebugLines, LastTheirDurationInGameTime) {
    engine::Engine engine;
    App::DrawRay({0, 0, 0}, {1, 2, 0}, {1, 0, 0, 1}, 0.1f);
    ASSERT_EQ(engine.debugLines().lines().size(), 1u);
    EXPECT_EQ(engine.debugLines().lines()[0].end, (engine::Vec3{1, 2, 0}));
    // At 60 steps a second 0.1 s is six steps. The checks are after five and seven, so float
    // rounding at the sixth cannot decide the result.
    for (int i = 0; i < 5; ++i) engine.step();
    EXPECT_EQ(engine.debugLines().lines().size(), 1u);
    for (int i = 0; i < 2; ++i) engine.step();
    EXPECT_TRUE(engine.debugLines().lines().empty());
}

}  // namespace

namespace {
TEST(AppPath, IsThePerUserDataFolder) {
    engine::DataPaths::setUserDataFolder("/tmp/runner-app-path");
    EXPECT_EQ(App::GetPath(), std::filesystem::path("/tmp/runner-app-path"));
    // An empty folder takes the override away, which also keeps it from leaking into later tests.
    engine::DataPaths::setUserDataFolder({});
    EXPECT_EQ(App::GetPath(), engine::DataPaths::defaultUserDataFolder());
}
}  // namespace
