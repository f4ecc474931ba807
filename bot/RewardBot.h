#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class UIIntro;

/// The bot's daily rewards between runs (--bot-meta), after its shopping: on the intro it
/// claims the seven-day tab when it can, every quest reward that waits, and spins the wheel
/// when a free spin is there, all through the screens' buttons, one press every few frames.
class RewardBot : public engine::Behaviour {
public:
    static constexpr int kStepFrames = 20;

    /// True while the bot is collecting on the open intro: the start button must wait.
    bool busy() const;

protected:
    void Update() override;

private:
    enum class Step { daily, quests, spin, done };

    /// One press towards the current step; false when that step has nothing left to do.
    bool act(UIIntro& intro);
    bool atDaily(UIIntro& intro);
    bool atQuests(UIIntro& intro);
    bool atSpin(UIIntro& intro);

    engine::Ref<UIIntro> visited;
    Step step = Step::done;
    int wait = 0;
};
