/*
 * Turns raw keyboard and controller state into the game's own actions. A constant table gives each
 * action its keys and buttons; keyPressed and keyReleased look up the action's row and test its
 * inputs through anyOf, while focusMove walks a small table of its own. Nothing is remembered
 * between calls, so each answer rests on the Input passed in.
 */
#include "ui/widgets/GameKeys.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/input/Input.h"

namespace {

using engine::PadButton;

struct Binding {
    GameKey key;
    std::array<std::string_view, 3> keys;  // SDL key names; empty ones unused
    std::array<std::optional<PadButton>, 3> buttons;
};

constexpr Binding kBindings[] = {
    {GameKey::jump, {"Space", "Up", "W"}, {PadButton::south}},
    {GameKey::rush, {"Left Shift", "Right Shift", "R"}, {PadButton::west, PadButton::leftShoulder, PadButton::rightShoulder}},
    {GameKey::pause, {"P"}, {PadButton::start}},
    {GameKey::press, {"Return", "Keypad Enter"}, {PadButton::south}},
    {GameKey::fullscreen, {"F11"}, {}},
};

const Binding& bindingOf(GameKey key) {
    for (const Binding& b : kBindings)
        if (b.key == key) return b;
    // Reached only by a key without a row, which would then act as jump, so a new GameKey needs
    // its own row.
    return kBindings[0];
}

template <class KeyTest, class PadTest>
bool anyOf(const Binding& binding, KeyTest keyTest, PadTest padTest) {
    // Unused slots are skipped: {"P"} leaves two empty names that would otherwise reach the key
    // test.
    return std::any_of(binding.keys.begin(), binding.keys.end(), [&](std::string_view k) { return !k.empty() && keyTest(k); }) ||
           std::any_of(binding.buttons.begin(), binding.buttons.end(),
                       [&](const std::optional<PadButton>& b) { return b && padTest(*b); });
}

bool altHeld(const engine::Input& input) { return input.keyDown("Left Alt") || input.keyDown("Right Alt"); }

bool enterPressed(const engine::Input& input) { return input.keyPressed("Return") || input.keyPressed("Keypad Enter"); }

}  // namespace

bool keyPressed(const engine::Input& input, GameKey key) {
    // Alt with Enter is the fullscreen switch, not a press.
    const bool altEnter = altHeld(input) && enterPressed(input);
    // Only the keyboard is ignored here; south still counts as a press while Alt and Enter switch
    // fullscreen.
    if (key == GameKey::press && altEnter) return input.padPressed(PadButton::south);
    if (key == GameKey::fullscreen && altEnter) return true;
    return anyOf(
        bindingOf(key), [&](std::string_view k) { return input.keyPressed(k); },
        [&](PadButton b) { return input.padPressed(b); });
}

bool keyReleased(const engine::Input& input, GameKey key) {
    const Binding& binding = bindingOf(key);
    const bool released = anyOf(
        binding, [&](std::string_view k) { return input.keyReleased(k); }, [&](PadButton b) { return input.padReleased(b); });
    // With Space and W both down, letting go of W sets released but also held, giving false;
    // letting go of Space later gives true.
    const bool held = anyOf(
        binding, [&](std::string_view k) { return input.keyDown(k); }, [&](PadButton b) { return input.padDown(b); });
    return released && !held;
}

std::optional<engine::ui::FocusMove> focusMove(const engine::Input& input) {
    using engine::ui::FocusMove;
    if (input.keyPressed("Tab"))
        return input.keyDown("Left Shift") || input.keyDown("Right Shift") ? FocusMove::previous : FocusMove::next;
    struct Way {
        std::string_view key;
        PadButton button;
        FocusMove move;
    };
    static constexpr Way kWays[] = {{"Up", PadButton::up, FocusMove::up},
                                    {"Down", PadButton::down, FocusMove::down},
                                    {"Left", PadButton::left, FocusMove::left},
                                    {"Right", PadButton::right, FocusMove::right}};
    // The first match in table order wins: Up and Left pressed in the same step give up.
    for (const Way& way : kWays)
        if (input.keyPressed(way.key) || input.padPressed(way.button)) return way.move;
    return std::nullopt;
}
