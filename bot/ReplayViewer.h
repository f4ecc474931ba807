#pragma once

#include <string>

#include "engine/loop/FrameService.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// The controls of a replay watched in a window: keys 1, 2 and 4 play it at that speed, P or
/// Space holds it and lets it go on, and a small line at the foot of the screen says so, in
/// Vietnamese. The speed is the engine's step rate: the replay's steps stay what they were.
/// Register it after the input service.
class ReplayViewer final : public engine::FrameService {
public:
    /// The line as it reads at `rate` (0: held).
    static std::string lineFor(double rate);

    void pollInput() override { readKeys(); }
    void heldFrame() override { readKeys(); }

private:
    void readKeys();
    void show(double rate);

    engine::Ref<engine::ui::Text> line_;
    double shownRate_ = -1.0;
    double rate_ = 1.0;  ///< the speed chosen, kept while held
};
