#pragma once

#include <functional>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

/// A control that clicks: a click is a press and its release that both land on the button
/// while it is interactable. Pressed and released come for every press on it, interactable or
/// not (a press effect checks interactable() itself); released comes also when the press
/// slid off or was handed to a scrolling list. Put an Image on the same object to show it.
class Button final : public Behaviour, public PointerTarget {
public:
    UiEvent<>& onClick() { return onClick_; }
    UiEvent<>& onPressed() { return onPressed_; }
    UiEvent<>& onReleased() { return onReleased_; }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    /// Held down by a touch right now.
    bool isPressed() const { return pressed_; }

    /// Clicks as a tap would (for the bot and tests), when interactable.
    void click();
    /// Narrows the part of its rectangle that takes presses: a press where `takes` (given
    /// the point in canvas units) says no passes through. Empty: the whole rectangle.
    void setPressArea(std::function<bool(Vec2 canvasPoint)> takes) { pressArea_ = std::move(takes); }
    bool takesPressAt(Vec2 canvasPoint) const override { return !pressArea_ || pressArea_(canvasPoint); }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static constexpr auto fields() { return std::tuple{reflect::field("interactable", &Button::interactable_)}; }

protected:
    void OnDisable() override;

private:
    UiEvent<> onClick_;
    UiEvent<> onPressed_;
    UiEvent<> onReleased_;
    std::function<bool(Vec2)> pressArea_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine::ui
