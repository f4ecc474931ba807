/*
 * Decides when a timed save is due, whether a text differs from the one last stored, and when a
 * failure is news.
 */
#include "game/SaveKeeper.h"

bool SaveKeeper::tick(double seconds) {
    sinceSavePoint_ += seconds;
    if (sinceSavePoint_ < kInterval) return false;
    // Overshoot is dropped: 10.4 restarts from 0, not 0.4.
    sinceSavePoint_ = 0.0;
    return true;
}

bool SaveKeeper::changed(std::string_view key, const std::string& text) const {
    const auto found = stored_.find(key);
    return found == stored_.end() || found->second != text;
}

void SaveKeeper::saved(std::string_view key, const std::string& text, bool ok) {
    if (ok) stored_[std::string(key)] = text;
    else stored_.erase(std::string(key));  // not handed over: it counts as changed
}

bool SaveKeeper::takeNotice(int failureRuns) {
    // toldRuns_ only rises, so a repeated count stays silent.
    if (failureRuns <= toldRuns_) return false;
    toldRuns_ = failureRuns;
    return true;
}
