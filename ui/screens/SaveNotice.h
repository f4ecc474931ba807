#pragma once

#include "engine/scene/Behaviour.h"

class GameMng;

/// Tells the player, with the notice dialog, when the store was restored from its last good
/// copy at the start (once), and when the game manager reports that progress can no longer be
/// saved. Asks once a frame; the manager reports each run of failures once.
/// The notice waits while the runner is running: its backdrop takes every touch, and a jump
/// the player cannot make would cost the run.
class SaveNotice : public engine::Behaviour {
public:
    /// True while a run is under way: in play, the runner alive and not held by any screen.
    static bool runUnderWay(const GameMng& manager);

protected:
    void Update() override;

private:
    bool restoreTold_ = false;
};
