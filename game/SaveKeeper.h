#pragma once

#include <map>
#include <string>
#include <string_view>

/// The bookkeeping of the game's saves: what each record's text was when it was last handed to
/// the store, when the next timed save point is due, and whether the player must be told that
/// saving fails.
///
/// The store keeps a write that failed and writes it with the next one (SettingsStore); a
/// record not handed over (no store) counts as changed. The player is told once per run of the
/// store's failures: a later success ends the run, and a failure after it tells again.
class SaveKeeper {
public:
    /// Seconds of play between timed save points.
    static constexpr double kInterval = 10.0;

    /// Counts `seconds` of play; true when a timed save point is due (then counts afresh).
    bool tick(double seconds);
    /// Counts afresh from now: a save point just ran.
    void restartClock() { sinceSavePoint_ = 0.0; }

    /// True when `text` of the record under `key` is not what the store last took.
    bool changed(std::string_view key, const std::string& text) const;
    /// What a save of `text` under `key` did.
    void saved(std::string_view key, const std::string& text, bool ok);
    /// The record under `key` was read from the store as `text`.
    void read(std::string_view key, const std::string& text) { stored_[std::string(key)] = text; }

    /// True once for each new run of failures, given the store's count of them.
    bool takeNotice(int failureRuns);

private:
    std::map<std::string, std::string, std::less<>> stored_;
    double sinceSavePoint_ = 0.0;
    int toldRuns_ = 0;
};
