#pragma once

#include <functional>
#include <utility>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

/// One click listener on one button, taken off again by reset() or when the binding goes, so
/// a screen opened many times still acts once per press.
class ClickBinding {
public:
    ClickBinding() = default;
    ClickBinding(const ClickBinding&) = delete;
    ClickBinding& operator=(const ClickBinding&) = delete;
    ~ClickBinding() { reset(); }

    void bind(engine::ui::Button* button, std::function<void()> onClick) {
        reset();
        if (!button) return;
        button_ = button;
        id_ = button->onClick().add(std::move(onClick));
    }
    void reset() {
        if (engine::ui::Button* const button = button_.get()) button->onClick().remove(id_);
        button_.reset();
    }

private:
    engine::Ref<engine::ui::Button> button_;
    engine::ui::UiEvent<>::Id id_ = 0;
};
