/*
 * Checks how a list of command-line words becomes either a set of options or an error text. Each
 * test hands the words straight to parseCommandLine and reads the result, so no game is started.
 * An empty error means the words were accepted, and the options are read only after that has been
 * checked. Refusals are matched on a piece of the message, which leaves the rest of the wording
 * free. The tests of certificate files write real files first, because the parser looks inside the
 * file it is given.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/TempFolder.h"

namespace {

TEST(CommandLine, ReadsEveryFlag) {
    // The flags go in as one list because some depend on others: --bot-meta is refused unless
    // --autoplay is there too.
    const ParseResult r = parseCommandLine({"--window", "1280x720", "--data-dir", "/tmp/d", "--server", "https://x",
                                            "--headless", "--frames", "600", "--autoplay", "--seed", "7",
                                            "--screenshot", "s.png", "--summary", "--combo", "2", "--bot-skill", "0.5", "--bot-meta",
                                            "--start-speed", "0.14", "--fullscreen"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.serverUrl, "https://x");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.fullscreen);
    // An empty command line is parsed next to the full one, so the default is held as well as the
    // value a flag sets.
    EXPECT_FALSE(parseCommandLine({}).options.fullscreen);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.screenshot, "s.png");
    EXPECT_TRUE(r.options.summary);
    EXPECT_EQ(r.options.combo, 2);
    EXPECT_FLOAT_EQ(r.options.botSkill, 0.5f);
    EXPECT_FLOAT_EQ(parseCommandLine({}).options.botSkill, 0.97f);
    EXPECT_TRUE(r.options.botMeta);
    EXPECT_FALSE(parseCommandLine({}).options.botMeta);
    // No start speed is a state of its own, not a number, so its presence is asserted before the
    // value is read.
    ASSERT_TRUE(r.options.startSpeed);
    EXPECT_FLOAT_EQ(*r.options.startSpeed, 0.14f);
    EXPECT_FALSE(parseCommandLine({}).options.startSpeed);
    // Both ends of the game's speed range are accepted.
    EXPECT_EQ(parseCommandLine({"--start-speed", "0.12"}).error, "");
    EXPECT_EQ(parseCommandLine({"--start-speed", "0.16"}).error, "");
}

TEST(CommandLine, TakesWindowsUpToEightK) {
    // The largest size passes in both orientations, so neither width nor height has a smaller
    // limit of its own. 1x1 is the low end; a zero side is refused in the next test.
    for (const char* size : {"7680x4320", "4320x7680", "2340x1080", "1x1"}) {
        const ParseResult r = parseCommandLine({"--window", size});
        EXPECT_EQ(r.error, "") << size;
    }
}

// The window cases reach different limits. 7681x100 has few pixels but one side past 7680.
// 7000x7000 has both sides below 7680, yet its 49,000,000 pixels exceed the 33,177,600 of
// 7680x4320, so checking each side against 7680 would not be enough.
TEST(CommandLine, RefusesWhatItCannotRead) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--window", "960"}, "--window"},
        {{"--window", "0x540"}, "--window"},
        {{"--window", "16384x16384"}, "larger than the game draws"},
        {{"--window", "7681x100"}, "larger than the game draws"},
        {{"--window", "7000x7000"}, "larger than the game draws"},
        {{"--window", "99999999999x2"}, "--window"},
        {{"--seed", "seven"}, "--seed"},
        {{"--combo", "-1"}, "--combo"},
        {{"--combo", "first"}, "--combo"},
        {{"--bot-skill", "1.5"}, "--bot-skill"},
        {{"--bot-skill", "-0.1"}, "--bot-skill"},
        {{"--bot-skill", "sure"}, "--bot-skill"},
        {{"--start-speed", "0.11"}, "--start-speed"},
        {{"--start-speed", "0.2"}, "--start-speed"},
        {{"--start-speed", "fast"}, "--start-speed"},
        {{"--start-speed"}, "needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--server", ""}, "--server needs the game server's https address"},
        {{"--ca-file", "/nonexistent/ca.pem"}, "--ca-file /nonexistent/ca.pem: cannot be read"},
        {{"--bot-meta"}, "--bot-meta needs --autoplay"},
        {{"--bot-account", "player1:secret99"}, "--bot-account needs --autoplay"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseCommandLine(c.args);
        // An argument accepted by mistake fails here too: its error is empty, and no expected text
        // can be found in it.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(CommandLine, RefusesACaFileThatHoldsNoCertificate) {
    const TempFolder folder("runner-cli");
    const std::string notPem = (folder / "ca.der").string();
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // parser opens the file. The file can be read, which separates this refusal from the "cannot
    // be read" one.
    std::ofstream(notPem, std::ios::binary) << std::string("\x30\x82\x01\x0a", 4);
    const ParseResult r = parseCommandLine({"--ca-file", notPem});
    EXPECT_NE(r.error.find("--ca-file " + notPem + ": holds no PEM certificate"), std::string::npos) << r.error;
}

}  // namespace

namespace {

TEST(CommandLine, ReadsTheServerCaFileAndTheBotAccount) {
    const TempFolder folder("runner-cli");
    const std::string ca = (folder / "ca.pem").string();
    // The body is far too short for a real certificate, so acceptance here rests on the PEM form,
    // not on a certificate that could be used.
    std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const ParseResult r =
        parseCommandLine({"--autoplay", "--ca-file", ca, "--bot-account", "player1:secret99:p@mail.vn"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.caFile, ca);
    ASSERT_TRUE(r.options.botAccount);
    EXPECT_EQ(r.options.botAccount->name, "player1");
    EXPECT_EQ(r.options.botAccount->password, "secret99");
    EXPECT_EQ(r.options.botAccount->email, "p@mail.vn");

    // Two fields are a complete account, while the same text with a trailing colon is refused in
    // the next test: an e-mail may be left out but not left empty.
    const ParseResult signIn = parseCommandLine({"--autoplay", "--bot-account", "player1:secret99"});
    ASSERT_EQ(signIn.error, "");
    ASSERT_TRUE(signIn.options.botAccount);
    EXPECT_EQ(signIn.options.botAccount->email, "") << "without an e-mail the bot signs in";
    EXPECT_FALSE(parseCommandLine({}).options.botAccount);
}

TEST(CommandLine, RefusesABadBotAccountWithoutEchoingThePassword) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bot-account", "onlyname"},
                                                {"--bot-account", ":secret99"},
                                                {"--bot-account", "player1:"},
                                                {"--bot-account", "player1:secret99:"},
                                                {"--ca-file"}}) {
        const ParseResult r = parseCommandLine(args);
        EXPECT_NE(r.error, "") << args.back();
        // The password must stay out of the message because errors get printed. The cases with
        // secret99 put it after an empty name and before an empty e-mail.
        EXPECT_EQ(r.error.find("secret99"), std::string::npos) << r.error;
    }
}

}  // namespace
