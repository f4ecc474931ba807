// The board and the replay download, written by the server and read by the game, and the
// replay's travel form.
#include <gtest/gtest.h>

#include "protocol/Answer.h"
#include "protocol/Base64Url.h"
#include "protocol/Board.h"

#include <string>

namespace {

// Derives the run from the rank, so rank 7 gives "r7". The hash is a filler of 64 characters, the
// length of a 256-bit hash in hex.
protocol::BoardEntry entry(const std::int64_t rank, std::string name, const std::int64_t meter) {
    return {rank, std::move(name), meter, "r" + std::to_string(rank), std::string(64, 'a')};
}

TEST(Board, RoundTripsWithAndWithoutTheCallersOwnEntries) {
    // Fills every optional part, with non-ASCII text in one name, so that a member lost on the way
    // shows up.
    protocol::Board full{.board = "week",
                         .top = {entry(1, "Tiếng", 900), entry(2, "b", 800)},
                         .own = entry(7, "me", 300),
                         .near = {entry(6, "x", 310), entry(7, "me", 300), entry(8, "y", 290)},
                         .sent = protocol::SentRun{"r9", protocol::RunCheck::refused, 0}};
    // The opposite end: no entries, and both optional members absent, which must come back absent
    // and not as default values.
    const protocol::Board empty{.board = "day", .top = {}, .own = {}, .near = {}, .sent = {}};
    for (const protocol::Board& board : {full, empty}) {
        const std::string body = protocol::writeBoardAnswer(board);
        // The same body must also read as a general answer, whose status is text and not a number.
        EXPECT_EQ(protocol::readAnswer(body)->status, "200");
        const auto back = protocol::readBoard(body);
        ASSERT_TRUE(back) << body;
        EXPECT_EQ(back->board, board.board);
        // Stops on a different size, because the loop below indexes both lists.
        ASSERT_EQ(back->top.size(), board.top.size());
        for (std::size_t i = 0; i < board.top.size(); ++i) {
            EXPECT_EQ(back->top[i].rank, board.top[i].rank);
            EXPECT_EQ(back->top[i].name, board.top[i].name);
            EXPECT_EQ(back->top[i].meter, board.top[i].meter);
            EXPECT_EQ(back->top[i].run, board.top[i].run);
            EXPECT_EQ(back->top[i].hash, board.top[i].hash);
        }
        // The caller's own entry is compared by presence and the neighbours by number; the fields
        // of an entry are compared for the top list.
        EXPECT_EQ(back->own.has_value(), board.own.has_value());
        EXPECT_EQ(back->near.size(), board.near.size());
        // Presence must match before the members are read through the optional.
        ASSERT_EQ(back->sent.has_value(), board.sent.has_value());
        if (board.sent) {
            EXPECT_EQ(back->sent->run, "r9");
            EXPECT_EQ(back->sent->check, protocol::RunCheck::refused);
        }
    }
}

TEST(Board, RefusesAnswersOfAnotherShape) {
    const char* const entryText = R"({"rank":1,"name":"a","meter":5,"run":"r","hash":"h"})";
    const std::string good = std::string(R"({"status":"200","data":{"board":"all","top":[)") + entryText + R"(],"near":[]}})";
    // The well-formed body is read first, which shows that the refusals below come from the
    // changed shape and not from something all bodies share.
    ASSERT_TRUE(protocol::readBoard(good));
    // In order: cut-off JSON, no data, data as a list, top as an object, a rank given as text, own
    // as a number, an unknown check word, and no board name.
    for (const std::string& body : {
             std::string("{"), std::string(R"({"status":"200"})"), std::string(R"({"data":[]})"),
             std::string(R"({"data":{"board":"all","top":{},"near":[]}})"),
             std::string(R"({"data":{"board":"all","top":[{"rank":"1","name":"a","meter":5,"run":"r","hash":"h"}],"near":[]}})"),
             std::string(R"({"data":{"board":"all","top":[],"near":[],"own":7}})"),
             std::string(R"({"data":{"board":"all","top":[],"near":[],"sent":{"run":"r","check":"lost","meter":0}}})"),
             std::string(R"({"data":{"top":[],"near":[]}})"),
         })
        EXPECT_FALSE(protocol::readBoard(body)) << body;
}

TEST(ReplayDownload, RoundTripsAndRefusesMissingMembers) {
    const protocol::ReplayDownload download{"r1", protocol::toBase64Url("bytes"), protocol::replayHash("bytes")};
    const auto back = protocol::readReplayDownload(protocol::writeReplayAnswer(download));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->run, "r1");
    EXPECT_EQ(protocol::fromBase64Url(back->replay), "bytes");
    EXPECT_EQ(back->hash, download.hash);
    // The replay member is left out while run and hash are present, so one missing member is
    // enough to refuse.
    EXPECT_FALSE(protocol::readReplayDownload(R"({"data":{"run":"r1","hash":"h"}})"));
}

TEST(Base64Url, RoundTripsEveryByteAndRefusesOtherAlphabetsAndPadding) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    // Base64 works on groups of three bytes, so lengths 0 to 3 cover an empty text, both partial
    // groups and a full one. 256 brings in every byte value.
    for (std::size_t length : {0U, 1U, 2U, 3U, 256U}) {
        const std::string text = protocol::toBase64Url(bytes.substr(0, length));
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        EXPECT_EQ(protocol::fromBase64Url(text), bytes.substr(0, length));
    }
    // The bits of fb ff split into 62, 63 and a padded 60, which are "-", "_" and "8". Standard
    // Base64 would write "+/8=".
    EXPECT_EQ(protocol::toBase64Url("\xfb\xff"), "-_8");
    // In order: padding, the standard alphabet, a lone character whose 6 bits cannot fill a byte,
    // a space, and a line break.
    for (const char* text : {"-_8=", "+/8", "a", "ab cd", "ab\n"}) EXPECT_FALSE(protocol::fromBase64Url(text)) << text;
}

TEST(ReplayHash, IsBlake2b256InHex) {
    // The empty input's BLAKE2b-256, a published test value.
    EXPECT_EQ(protocol::replayHash(""), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
    // Two inputs must differ, which a function that returned one fixed value would not manage.
    EXPECT_NE(protocol::replayHash("a"), protocol::replayHash("b"));
}

}  // namespace
