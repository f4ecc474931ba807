#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

/// One click listener on one button, removed by unbind (or a new bind): a screen binds in its
/// activation and unbinds in its deactivation, so a press acts once however often the screen
/// has been opened.
class ClickBinding {
public:
    ClickBinding() = default;
    ClickBinding(const ClickBinding&) = delete;
    ClickBinding& operator=(const ClickBinding&) = delete;
    ~ClickBinding() { unbind(); }

    void bind(engine::ui::Button* button, std::function<void()> listener) {
        unbind();
        if (!button) return;
        button_ = button;
        id_ = button->onClick().add(std::move(listener));
    }

    void unbind() {
        if (engine::ui::Button* const button = button_.get(); button && id_) button->onClick().remove(*id_);
        button_.reset();
        id_.reset();
    }

private:
    engine::Ref<engine::ui::Button> button_;
    std::optional<engine::ui::UiEvent<>::Id> id_;
};
