#pragma once

#include "engine/scene/Behaviour.h"

/// Tells the player, with the notice dialog, when the game manager reports that progress can
/// no longer be saved. Asks once a frame; the manager reports each run of failures once.
class SaveNotice : public engine::Behaviour {
protected:
    void Update() override;
};
