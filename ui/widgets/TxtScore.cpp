/*
 * Shows a named run figure through a format string, and toggles a mark for a new best. TxtScore
 * caches the finished string with the value and format it came from, so display can run every
 * update without formatting again.
 */
#include "ui/widgets/TxtScore.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"

namespace {
int figure(const GameMng& manager, const std::string& score) {
    if (score == "run_coin") return manager.getRunCoins();
    if (score == "run_gem") return manager.getRunGems();
    if (score == "run_meter") return manager.getRunMeter();
    if (score == "best_meter") return manager.getBestMeter();
    return 0;
}
}  // namespace

std::string TxtScore::formatted(const std::string& format, int value) {
    const std::string number = std::to_string(value);
    const std::size_t at = format.find("{}");
    if (at == std::string::npos) return format + number;
    // Skips the two characters of the placeholder: "Best {} m" with 120 splits at 5 and resumes at
    // 7, giving "Best 120 m".
    return format.substr(0, at) + number + format.substr(at + 2);
}

void TxtScore::Enable() {
    if (!txt) txt = gameObject().getComponent<engine::ui::Text>();
    display();
}

void TxtScore::display() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::ui::Text* const text = txt.get();
    if (!text || !manager) return;
    // The figure changes now and then, the text is shown every frame: format only on a change.
    const int value = figure(*manager, score);
    // The empty check forces the first formatting even when the format is empty and the value 0,
    // which match the cache's initial state.
    if (value != shownValue_ || format != shownFormat_ || shown_.empty()) {
        shown_ = formatted(format, value);
        shownValue_ = value;
        shownFormat_ = format;
    }
    // Compares with the text itself, so a replaced txt or outside edit is also corrected.
    if (text->text() != shown_) text->setText(shown_);
}

void NewBestMark::OnUpdate() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::GameObject* const shown = mark.get();
    if (!shown) return;
    const bool isNew = manager && manager->isNewBest();
    if (shown->activeSelf() != isNew) shown->setActive(isNew);
}
