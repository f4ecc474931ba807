#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiLayout.h"

namespace engine {
class Component;
class Renderer;
}  // namespace engine

namespace engine::ui {

class Canvas;
class UiSystem;

/// Where the keyboard's or a game controller's focus goes.
enum class FocusMove { next, previous, up, down, left, right };

/// A visible focus on one control of one canvas (its scope), for playing without a pointer.
/// The controls it can hold are the buttons, sliders and text fields that a press on them
/// would reach now: shown, interactable, not hidden by a clip or by a canvas above.
/// Next and previous go in reading order (rows from the top, left to right); left and right
/// go to the nearest control in the row, up and down to the nearest row that way (and in it
/// the control nearest across); with none there, right and down go on in reading order and
/// left and up back. Pressing clicks a button or gives a text field the keyboard; left and
/// right on a slider move it by a tenth.
class ControlFocus {
public:
    /// Colour of the ring drawn round the focused control.
    static constexpr Color kRing{1.0f, 0.84f, 0.2f, 1.0f};

    /// The canvas whose controls may take the focus (nullptr: none). A new scope takes the
    /// focus it had when it was left last (a dialog closed over it), else none.
    void setScope(Canvas* canvas);
    Canvas* scope() const { return scope_.get(); }
    /// The focused control (a Button, Slider or InputField component), or nullptr.
    Component* focused() const;

    /// Moves the focus; with nothing focused yet, any move takes the first control.
    void move(FocusMove move, const UiSystem& ui);
    /// Acts on the focused control; with nothing focused, focuses the first one. False when
    /// there is nothing to focus.
    bool press(UiSystem& ui);
    /// The focusable controls of the scope, in reading order.
    std::vector<Component*> controls(const UiSystem& ui) const;

    void draw(Renderer& renderer, const UiSystem& ui) const;

private:
    struct Remembered {
        Ref<Canvas> canvas;
        Ref<Component> control;
    };
    /// Canvases whose focus is kept while another has it.
    static constexpr std::size_t kRemembered = 8;

    Ref<Canvas> scope_;
    Ref<Component> focused_;
    std::vector<Remembered> remembered_;
};

}  // namespace engine::ui
