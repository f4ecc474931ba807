#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

/// The replays the data folder keeps, in its folder `replays/`: the best run's ("best.rpl")
/// and the last five runs' ("run-NNNNNN.rpl", numbered up, the oldest beyond five deleted).
/// Each file is written aside and renamed over, as the store's copy is.
class ReplayShelf {
public:
    static constexpr std::size_t kLastRuns = 5;
    static constexpr const char* kFolder = "replays";
    static constexpr const char* kBestFile = "best.rpl";

    /// The shelf in `dataFolder`/replays.
    explicit ReplayShelf(std::filesystem::path dataFolder);

    /// Keeps `bytes` as the newest run, and as the best run's when it ended in a death (`died`:
    /// the game's record counts only those) and its metres (`meter`) are beyond the kept best's
    /// (or no best is kept). False when a file could not be written: the reason is logged, and
    /// the run is kept in memory by the caller all the same.
    bool keep(std::span<const std::uint8_t> bytes, std::int32_t meter, bool died);

    /// The kept runs' bytes, newest first.
    std::vector<std::vector<std::uint8_t>> lastRuns() const;
    /// The best run's bytes; absent when none is kept or it cannot be read.
    std::optional<std::vector<std::uint8_t>> best() const;

private:
    /// The kept runs' files, oldest first.
    std::vector<std::filesystem::path> runFiles() const;

    std::filesystem::path folder_;
};
