#pragma once

#include <cstddef>
#include <optional>

#include "engine/loop/FrameService.h"
#include "protocol/ReplayFile.h"

class GameMng;

/// Plays a replay into the game: starts its run once the screens are up, gives each input
/// to the screens at the step, and the side of the physics step, it was recorded at, and
/// takes the run's outcome where the recording took its claim. The game manager must have
/// been given the replay's start (GameMng::playback) before it woke.
///
/// It takes part in every step twice: register `beforePhysics()` after the input services and
/// before the physics, and `afterPhysics()` after the physics.
class ReplayDriver {
public:
    /// `watched`: played in a window for someone to see; once the run has given its outcome
    /// (and its end screen has shown a moment) the driver ends the engine's loop.
    ReplayDriver(protocol::Replay replay, bool watched);
    ReplayDriver(const ReplayDriver&) = delete;
    ReplayDriver& operator=(const ReplayDriver&) = delete;

    engine::FrameService& beforePhysics() { return before_; }
    engine::FrameService& afterPhysics() { return after_; }

    const protocol::Replay& replay() const { return replay_; }
    /// What the playback gave, once the run reached the recorded end (or died before it).
    const std::optional<protocol::ReplayOutcome>& outcome() const { return outcome_; }
    /// The playback gave exactly what the replay claims.
    bool verified() const { return outcome_ && *outcome_ == replay_.claim; }

private:
    class Hook final : public engine::FrameService {
    public:
        Hook(ReplayDriver& driver, protocol::ReplayStage stage) : driver_(driver), stage_(stage) {}
        void pollInput() override {
            if (stage_ == protocol::ReplayStage::beforePhysics) driver_.step(stage_);
        }
        void physicsStep(const engine::Time&) override {
            if (stage_ == protocol::ReplayStage::afterPhysics) driver_.step(stage_);
        }

    private:
        ReplayDriver& driver_;
        const protocol::ReplayStage stage_;
    };

    void step(protocol::ReplayStage stage);
    /// Whether the run can be started now: the records are read and the screens are up.
    static bool gameReady(const GameMng& manager);
    void apply(const protocol::ReplayEvent& event);
    void takeOutcome(GameMng& manager, protocol::ReplayStage stage, long runStep);
    /// After the outcome, in a window: the end is left on screen a moment, then the loop ends.
    void linger();

    const protocol::Replay replay_;
    const bool watched_;
    int lingered_ = 0;       ///< steps since the outcome
    int endShownFor_ = 0;    ///< steps the end screen has been open
    Hook before_{*this, protocol::ReplayStage::beforePhysics};
    Hook after_{*this, protocol::ReplayStage::afterPhysics};
    std::optional<long> startStep_;  ///< the engine's step the run was started at
    std::size_t next_ = 0;           ///< the next event to give
    std::optional<protocol::ReplayOutcome> outcome_;
};
