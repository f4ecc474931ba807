/*
 * Applies the player's display choices and stores them. A setter changes the record in memory
 * first, then saves all of it, so no later save point is needed.
 */
#include "game/DisplaySettings.h"

#include <optional>

#include "core/Singleton.h"
#include "engine/render/RenderService.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "io/SaveSlot.h"
#include "io/XmlIO.h"

namespace {
// Null also while the service exists without an open window; a choice is then just kept.
engine::RenderService* window() {
    engine::RenderService* const render = engine::RenderService::instance();
    return render && render->isOpen() ? render : nullptr;
}
}  // namespace

bool motionReduced() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    return manager && manager->displaySettings().reduceMotion();
}

void DisplaySettings::load() {
    // With nothing stored, the defaults in data_ stay.
    if (const std::optional<DisplayData> stored = saveslot::load<DisplayData>(Cfg::displayData)) data_ = *stored;
    if (engine::RenderService* const render = window(); render && data_.fullscreen) render->setFullscreen(true);
}

void DisplaySettings::setFullscreen(bool on) {
    data_.fullscreen = on;
    if (engine::RenderService* const render = window()) render->setFullscreen(on);
    save();
}

void DisplaySettings::setReduceMotion(bool on) {
    data_.reduceMotion = on;
    save();
}

void DisplaySettings::save() const { XmlIO::SetPrefs(Cfg::displayData, data_); }
