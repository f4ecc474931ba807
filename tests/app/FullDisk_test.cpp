// The real game binary on a disk that is full at the start: it says so, says to free space,
// never advises moving the save aside, and the save is whole once there is room again.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <fstream>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "GameBinary.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

/// A small disk of its own (tmpfs), mounted while alive; not there without the right to mount.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=400k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    /// Writes a file until the disk takes no more.
    void fill() const {
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    }
    void free() const { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(FullDisk, AtTheStartIsToldApartAndTheSaveIsKept) {
    const TempFolder temp;
    const SmallDisk disk(temp / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
    const fs::path data = temp / "disk" / "data";
    {
        auto store = engine::SettingsStore::open(data);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->set("game_data", "<GameData><tutorial>done</tutorial><coin>44402</coin></GameData>"));
    }
    disk.fill();
    const std::string game = std::string(RUNNER_BINARY) + " --headless --frames 1 --summary --data-dir " + data.string();
    const game_binary::Run full = game_binary::run(game);
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find("is full"), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("free some space"), std::string::npos) << full.output;
    EXPECT_EQ(full.output.find("move it aside"), std::string::npos) << full.output;

    disk.free();
    const game_binary::Run roomy = game_binary::run(game);
    ASSERT_TRUE(roomy.summary.is_object()) << roomy.output;
    EXPECT_EQ(roomy.summary.at("coin"), 44402) << "the save was whole all along";
}

}  // namespace
