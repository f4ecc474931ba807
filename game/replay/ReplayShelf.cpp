/*
 * Stores replays as numbered files plus one best file, with the folder itself as the only index.
 * Every listing is rebuilt from the file names, which give both the order of the runs and the next
 * free number. Keeping a run writes it first, then trims the oldest, and then, for a run that
 * ended in a death, compares it with the stored best.
 */
#include "game/replay/ReplayShelf.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/App.h"
#include "engine/platform/Files.h"
#include "protocol/ReplayFile.h"

namespace {

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kSuffix = ".rpl";
constexpr std::size_t kNumberDigits = 6;

/// The number of a kept run's file ("run-000042.rpl" is 42); absent for any other name.
std::optional<unsigned long> runNumber(const std::string& name) {
    // The exact length, 4 + 6 + 4 = 14, also guarantees that the six characters taken below exist.
    if (name.size() != kRunPrefix.size() + kNumberDigits + kSuffix.size() || !name.starts_with(kRunPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string digits = name.substr(kRunPrefix.size(), kNumberDigits);
    // std::stoul would accept a leading space or sign and throws when it finds no digits, so
    // anything but digits is turned away first.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::stoul(digits);
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::readFile(file);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::string error;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (engine::writeFileAtomically(file, content, &error)) return true;
    App::LogError("replays: could not keep " + file.string() + ": " + error);
    return false;
}

}  // namespace

ReplayShelf::ReplayShelf(std::filesystem::path dataFolder) : folder_(std::move(dataFolder) / kFolder) {}

std::vector<std::filesystem::path> ReplayShelf::runFiles() const {
    std::vector<std::pair<unsigned long, std::filesystem::path>> numbered;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (const std::optional<unsigned long> number = runNumber(entry.path().filename().string()))
            numbered.emplace_back(*number, entry.path());
    // Pairs sort by number first, which puts the oldest run at the front; keep() and lastRuns()
    // rely on that.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::filesystem::path> files;
    for (auto& [number, path] : numbered) files.push_back(std::move(path));
    return files;
}

bool ReplayShelf::keep(std::span<const std::uint8_t> bytes, std::int32_t meter, bool died) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        App::LogError("replays: could not make the folder " + folder_.string() + ": " + error.message());
        return false;
    }
    const std::vector<std::filesystem::path> kept = runFiles();
    // Counts on from the highest number, not from how many are kept: with runs 7 to 11 the next is
    // 12. The dereference holds because runFiles() returns only names that runNumber() accepts.
    const unsigned long next = kept.empty() ? 1 : *runNumber(kept.back().filename().string()) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "run-%06lu.rpl", next);
    // `kept` was listed before this write and lacks the new file. With five kept, 5 + 1 exceeds
    // the limit and the loop removes only index 0; a failed write removes nothing.
    bool written = write(folder_ / name, bytes);
    // The oldest go once the newest is safely there.
    if (written && kept.size() + 1 > kLastRuns)
        for (std::size_t i = 0; i + kLastRuns < kept.size() + 1; ++i) std::filesystem::remove(kept[i], error);

    if (!died) return written;
    const std::optional<std::vector<std::uint8_t>> bestBytes = best();
    const protocol::ReplayRead keptBest = bestBytes ? protocol::readReplay(*bestBytes) : protocol::ReplayRead{};
    // A best that is absent or does not parse is replaced, while equal metres leave it in place.
    // `write` stands before `&& written` so that the best is still tried when the numbered file
    // failed.
    if (!keptBest.replay || meter > keptBest.replay->claim.meter) written = write(folder_ / kBestFile, bytes) && written;
    return written;
}

std::vector<std::vector<std::uint8_t>> ReplayShelf::lastRuns() const {
    std::vector<std::vector<std::uint8_t>> runs;
    const std::vector<std::filesystem::path> files = runFiles();
    // A file that cannot be read is skipped, so the result may be shorter than the list of files.
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        if (std::optional<std::vector<std::uint8_t>> bytes = readBytes(*file)) runs.push_back(std::move(*bytes));
    return runs;
}

std::optional<std::vector<std::uint8_t>> ReplayShelf::best() const { return readBytes(folder_ / kBestFile); }
