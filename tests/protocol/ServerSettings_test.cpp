// The deployment settings file the game and the server share.
#include <gtest/gtest.h>

#include "protocol/ServerSettings.h"

namespace {

// Ties the parser to the real content file, so an edit there that breaks a rule fails here.
TEST(ServerSettings, ReadsTheShippedFile) {
    const protocol::SettingsRead read = protocol::readServerSettings(RUNNER_SOURCE_DIR "/content/config/server.json");
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_TRUE(protocol::isHttpsUrl(read.settings->baseUrl));
    EXPECT_TRUE(protocol::isChecksum(read.settings->checksum));
}

// Only the final slash goes; the port and the path before it are kept. An empty storeUrl is
// accepted and stays empty.
TEST(ServerSettings, ReadsFieldsAndDropsATrailingSlash) {
    const auto read = protocol::parseServerSettings(
        R"({"baseUrl":"https://game.example:8443/api/","checksum":"012345678","caFile":"ca.pem","storeUrl":""})");
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_EQ(read.settings->baseUrl, "https://game.example:8443/api");
    EXPECT_EQ(read.settings->checksum, "012345678");
    EXPECT_EQ(read.settings->caFile, "ca.pem");
    EXPECT_EQ(read.settings->storeUrl, "");
}

// The bodies fail on different rules: https with a host and no user part, a checksum of exactly
// nine digits given as a string, both of those members present, no unknown members, and an https
// store address if there is one. The checksum with eight digits and the numeric one mark the
// edges.
TEST(ServerSettings, RefusesBadFiles) {
    for (const char* text : {
             R"({"baseUrl":"http://127.0.0.1:8443","checksum":"123456789"})",
             R"({"baseUrl":"https://","checksum":"123456789"})",
             R"({"baseUrl":"https://user@host","checksum":"123456789"})",
             R"({"baseUrl":"https://host","checksum":"12345678"})",
             R"({"baseUrl":"https://host","checksum":"12345678a"})",
             R"({"baseUrl":"https://host","checksum":123456789})",
             R"({"checksum":"123456789"})",
             R"({"baseUrl":"https://host"})",
             R"({"baseUrl":"https://host","checksum":"123456789","extra":1})",
             R"({"baseUrl":"https://host","checksum":"123456789","storeUrl":"ftp://x"})",
             R"([])",
             "",
         }) {
        const auto read = protocol::parseServerSettings(text);
        EXPECT_FALSE(read.settings) << text;
        // A refusal must also say why, because callers print the error when there are no settings.
        EXPECT_FALSE(read.error.empty()) << text;
    }
    // A file that cannot be opened is an ordinary refusal, not an exception.
    EXPECT_FALSE(protocol::readServerSettings("/nonexistent/server.json").settings);
}

}  // namespace
