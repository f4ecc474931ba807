#include "game/SaveKeeper.h"

#include <utility>

bool SaveKeeper::tick(double seconds) {
    sinceSavePoint_ += seconds;
    if (sinceSavePoint_ < kInterval) return false;
    sinceSavePoint_ = 0.0;
    return true;
}

bool SaveKeeper::changed(std::string_view key, const std::string& text) const {
    const auto found = stored_.find(key);
    return found == stored_.end() || found->second != text;
}

void SaveKeeper::saved(std::string_view key, const std::string& text, bool ok) {
    if (ok) {
        stored_[std::string(key)] = text;
        failing_ = false;
        return;
    }
    // The store still holds whatever it held before: forget it, so the record counts as changed.
    stored_.erase(std::string(key));
    if (!failing_) noticeDue_ = true;
    failing_ = true;
}

bool SaveKeeper::takeNotice() { return std::exchange(noticeDue_, false); }
