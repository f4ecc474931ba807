/*
 * Decides whether a recorded run can be played here, and puts the reason into words if not. The
 * file path version only limits the size and loads the bytes; the byte version then parses them,
 * compares the game version and last the content hash, stopping at the first mismatch.
 */
#include "game/replay/ReplayCheck.h"

#include "engine/platform/Files.h"
#include "game/replay/ContentHash.h"
#include "protocol/GameVersion.h"

namespace {

// Writes the high half of each byte first, so 0xA7 reads "a7".
std::string hex(const protocol::ContentHash& hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : hash) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

ReplayCheck checkReplay(std::span<const std::uint8_t> bytes) {
    protocol::ReplayRead read = protocol::readReplay(bytes);
    if (!read.replay) return ReplayCheck{std::nullopt, read.error};
    const protocol::Replay& replay = *read.replay;
    // Compared before the content, so a replay that differs in both is reported by its version.
    if (replay.gameVersion != protocol::gameVersion())
        return ReplayCheck{std::nullopt, "recorded by game version " + replay.gameVersion + ", and this game is version " +
                                             std::string(protocol::gameVersion()) + "; only that version plays it exactly"};
    if (replay.contentHash != runContentHash())
        return ReplayCheck{std::nullopt, "recorded with other content (content hash " + hex(replay.contentHash) +
                                             ", this game's is " + hex(runContentHash()) +
                                             "); only that content plays it exactly"};
    // `replay` refers into `read`, so it must not be used after this move.
    return ReplayCheck{std::move(read.replay), {}};
}

ReplayCheck checkReplayFile(const std::filesystem::path& path) {
    std::error_code error;
    // The size is asked first so that an oversized file is never loaded. When the size cannot be
    // had, the read below decides; a file of exactly the maximum passes.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > protocol::Replay::kMaxBytes)
        return ReplayCheck{std::nullopt, "not a replay this game can play: the file is " + std::to_string(size) +
                                             " bytes, more than the " + std::to_string(protocol::Replay::kMaxBytes) +
                                             " a replay may have"};
    const std::optional<std::string> text = engine::readFile(path);
    if (!text) return ReplayCheck{std::nullopt, "cannot be read"};
    return checkReplay(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}
