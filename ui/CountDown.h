#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// A dialog's count-down in whole seconds of real time, kept in the dialog's own fields: the
/// seconds left, the handle of the step in progress and the text that shows them. The steps
/// are the dialog's routines, so they end when it is deactivated or destroyed.
class CountDown {
public:
    /// `onEnd` runs once the seconds left reach 0, in the step that counts the last one.
    CountDown(engine::Behaviour& owner, std::int32_t& secondsLeft, engine::RoutineHandle& step,
              const engine::Ref<engine::ui::Text>& shownIn, std::function<void()> onEnd)
        : owner_(owner), delay_(secondsLeft), step_(step), text_(shownIn), onEnd_(std::move(onEnd)) {}
    CountDown(const CountDown&) = delete;
    CountDown& operator=(const CountDown&) = delete;

    /// Stops the step in progress, if any, and starts one of `time` real seconds.
    void restart(float time);
    /// Stops the step in progress, if any.
    void stop();
    /// Shows the seconds left in the text, when there is one.
    void showDelay() const;

private:
    /// One step: `time` real seconds, then one second less, shown, and a click; the next step
    /// or the end. A step started while the dialog is inactive ends at once.
    engine::Routine onDelayCount(float time);

    engine::Behaviour& owner_;
    std::int32_t& delay_;
    engine::RoutineHandle& step_;
    const engine::Ref<engine::ui::Text>& text_;
    const std::function<void()> onEnd_;
};
