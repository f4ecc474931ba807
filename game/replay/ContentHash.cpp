/*
 * Turns the game content a run depends on into one digest. The fixed catalogue names and the
 * folder listings become one sorted list of relative paths, and each path, size and content goes
 * through the same digest in that order. The result for the app's own data folder is kept for the
 * life of the process.
 */
#include "game/replay/ContentHash.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Digest.h"
#include "engine/platform/DataPaths.h"

namespace {

/// Folders whose every file the run reads (not their subfolders: `anim/ui` is the screens').
constexpr std::array<std::string_view, 7> kFolders{"templates/course", "templates/fx",     "templates/run",
                                                   "templates/runner", "templates/scene",  "templates/theme",
                                                   "anim"};
constexpr std::array<std::string_view, 5> kFiles{"config/mdl.json", "config/player.json", "config/hat.json",
                                                 "config/vehicle.json", "config/pool.json"};

std::vector<std::string> runFiles(const std::filesystem::path& root) {
    std::vector<std::string> files(kFiles.begin(), kFiles.end());
    // A folder that cannot be opened gives an empty listing through the error code, so it adds no
    // names.
    for (const std::string_view folder : kFolders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder, error))
            if (entry.is_regular_file(error))
                files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // Directory listings come in no fixed order, so without this sort equal content could give
    // different digests.
    std::sort(files.begin(), files.end());
    return files;
}

void addNumber(engine::crypto::Digest& digest, std::int64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    // Shifting writes the lowest byte first whatever the machine's byte order: 300 becomes 2C 01
    // and six zero bytes, and -1 becomes eight FF bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    digest.add(bytes);
}

}  // namespace

protocol::ContentHash contentHashOf(const std::filesystem::path& contentRoot) {
    engine::crypto::Digest digest;
    for (const std::string& name : runFiles(contentRoot)) {
        // The length in front fixes where the name ends, so bytes cannot move between name and
        // content and still give the same digest.
        addNumber(digest, static_cast<std::int64_t>(name.size()));
        digest.add({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
        std::ifstream in(contentRoot / name, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing file and an empty one both add no bytes; the size tells them apart, -1 against
        // 0.
        addNumber(digest, in.bad() || !std::filesystem::is_regular_file(contentRoot / name)
                              ? -1
                              : static_cast<std::int64_t>(bytes.size()));
        digest.add(bytes);
    }
    return digest.finish();
}

const protocol::ContentHash& runContentHash() {
    static const protocol::ContentHash hash = contentHashOf(engine::DataPaths::appDataFolder());
    return hash;
}
