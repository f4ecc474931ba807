/*
 * Checks how stored text is sealed under a secret key and where that key comes from. SecretBox is
 * tested alone with random keys; keyFromFile is tested on files with one fault each;
 * installationKey is tested with the session bus made unreachable, so that it has to decide
 * between the key file and an error. The tests share the process environment, which NoSessionBus
 * changes and puts back.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../TempFolder.h"
#include "engine/crypto/KeyProvider.h"
#include "engine/crypto/SecretBox.h"
#include "engine/platform/Files.h"

namespace {

using engine::crypto::KeySource;
using engine::crypto::SecretBox;
using engine::crypto::SecretKey;

/// Points the session bus at a socket that does not exist, as on a machine without one.
struct NoSessionBus {
    std::string saved;
    // Tells a variable that was unset from one set to an empty value, so the destructor can
    // restore either state.
    bool had = false;
    NoSessionBus() {
        // The value is copied into saved before setenv runs, since the pointer from getenv may not
        // stay valid after the variable changes.
        if (const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            saved = value;
            had = true;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
    }
    // The environment belongs to the whole process, so without this later tests would also run
    // without a bus.
    ~NoSessionBus() {
        if (had) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
};

TEST(SecretBox, SealsWithAFreshNonceAndOpensOnlyUntouchedTextUnderItsKey) {
    const SecretKey key = SecretKey::random();
    const SecretBox box(key);
    const std::string plain = "<SignData><signToken>tok-123</signToken></SignData>";

    const std::string sealed = box.seal(plain);
    EXPECT_TRUE(SecretBox::isSealed(sealed));
    EXPECT_EQ(sealed.find("tok-123"), std::string::npos);
    EXPECT_EQ(box.open(sealed), plain);
    EXPECT_NE(box.seal(plain), sealed) << "every message gets its own nonce";
    EXPECT_EQ(box.open(box.seal("")), "") << "an empty text seals too";

    std::string flipped = sealed;
    // Picks a character that differs from the one there ('A' becomes 'B', anything else becomes
    // 'A'), so the text is sure to change.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    // Each of these must make open() answer empty rather than return partial or altered text.
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"changed", flipped},
        {"cut short", sealed.substr(0, sealed.size() - 4)},
        {"prefix only", std::string(SecretBox::kPrefix)},
        {"not base64", std::string(SecretBox::kPrefix) + "!!!!"},
        {"plain XML", plain},
    };
    for (const auto& c : refused) EXPECT_FALSE(box.open(c.text)) << c.name;
    EXPECT_FALSE(SecretBox(SecretKey::random()).open(sealed)) << "another key";
    EXPECT_FALSE(SecretBox::isSealed(plain));
}

// The mask drops the file type bits, so a regular file's 0100600 becomes 0600. info starts zeroed,
// so a failed stat yields 0, which does not match the expected mode.
mode_t modeOf(const std::filesystem::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(KeyFile, IsMadeOnceWithMode0600AndReadBackTheSame) {
    const TempFolder folder;
    const auto file = folder / "key.bin";
    const auto made = engine::crypto::keyFromFile(file);
    ASSERT_TRUE(made.key) << made.error;
    EXPECT_EQ(made.source, KeySource::KeyFile);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(std::filesystem::file_size(file), SecretKey::kSize);

    // The second call finds the file and must read it; a newly made random key would fail the
    // comparison below.
    const auto again = engine::crypto::keyFromFile(file);
    ASSERT_TRUE(again.key) << again.error;
    EXPECT_TRUE(*again.key == *made.key);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "key.bin") << "no temporary file is left behind";
}

TEST(KeyFile, AnUnsafeKeyFileIsRefusedAndLeftAsItIs) {
    // One fault per row: the first three have the right size of 32 bytes but an extra permission
    // bit, the last has mode 0600 but is one byte short. The message must quote the actual mode or
    // size.
    const struct {
        const char* name;
        mode_t mode;
        std::size_t size;
        const char* message;
    } cases[] = {
        {"group-readable", 0640, 32, "mode 0640"},
        {"world-readable", 0604, 32, "mode 0604"},
        {"group-writable", 0620, 32, "mode 0620"},
        {"short", 0600, 31, "31 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        // The temporary stream closes at the end of its statement, so the bytes are written before
        // the key is read. chmod then sets the exact mode whatever the umask was.
        const auto file = folder / "key.bin";
        { std::ofstream(file, std::ios::binary) << std::string(c.size, 'k'); }
        ::chmod(file.c_str(), c.mode);
        const auto result = engine::crypto::keyFromFile(file);
        EXPECT_FALSE(result.key);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("refusing"), std::string::npos) << result.error;
        EXPECT_EQ(engine::readFile(file), std::string(c.size, 'k')) << "the file is not replaced";
    }

    const TempFolder folder;
    { std::ofstream(folder / "elsewhere") << std::string(32, 'k'); }
    ::chmod((folder / "elsewhere").c_str(), 0600);
    // The target has an accepted mode and size, so the link itself is the sole reason to refuse.
    std::filesystem::create_symlink(folder / "elsewhere", folder / "key.bin");
    const auto linked = engine::crypto::keyFromFile(folder / "key.bin");
    EXPECT_FALSE(linked.key);
    EXPECT_NE(linked.error.find("symbolic link"), std::string::npos) << linked.error;
}

TEST(InstallationKey, WithoutASessionBusFallsBackToTheKeyFileAtOnce) {
    const NoSessionBus noBus;
    EXPECT_FALSE(engine::crypto::sessionBusReachable());
    const TempFolder folder;
    // The 500 ms limit covers both calls together. The folder "data" does not exist yet, so the
    // first call has to make it along with key.bin, and the second must read the same key back.
    const auto started = std::chrono::steady_clock::now();
    const auto first = engine::crypto::installationKey(folder.path() / "data");
    const auto second = engine::crypto::installationKey(folder.path() / "data");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
        << "no wait for a bus that is not there";
    ASSERT_TRUE(first.key) << first.error;
    ASSERT_TRUE(second.key) << second.error;
    EXPECT_EQ(first.source, KeySource::KeyFile);
    EXPECT_TRUE(*first.key == *second.key);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "key.bin"));
}

TEST(InstallationKey, AKeyHeldByTheSecretStoreIsNotReplacedWhileTheStoreIsAway) {
    const NoSessionBus noBus;
    const TempFolder folder;
    { std::ofstream(folder / "key.secret-store") << "\n"; }
    // The key.secret-store file marks that the key lives in the secret store. With the bus
    // unreachable the answer must be an error, not the key file fallback of the previous test.
    const auto result = engine::crypto::installationKey(folder.path());
    EXPECT_FALSE(result.key);
    EXPECT_NE(result.error.find("secret store"), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(folder / "key.bin")) << "a second key would orphan the sealed records";
}

}  // namespace
