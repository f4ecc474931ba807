#pragma once

#include <functional>

/// What the intro's doors open: dialogs of the layers above the screens (the settings, the
/// quests, the seven-day reward, the wheel, the shop and the leaderboard). The app fills the table on the UI
/// manager; a door whose opener is missing does nothing.
struct IntroDoors {
    std::function<void()> setting;
    std::function<void()> mission;
    std::function<void()> sevenDay;
    std::function<void()> spin;
    std::function<void()> shop;
    std::function<void()> board;
};
