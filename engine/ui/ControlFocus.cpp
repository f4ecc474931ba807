#include "engine/ui/ControlFocus.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

/// Thickness of the ring round the focused control, in design units.
constexpr float kRingWidth = 6.0f;
/// Controls whose centres lie closer than this in height read as one row.
constexpr float kRowTolerance = 40.0f;

bool takesFocus(Component& component) {
    if (!activeControl(component)) return false;
    if (const auto* const button = dynamic_cast<const Button*>(&component)) return button->interactable();
    if (const auto* const field = dynamic_cast<const InputField*>(&component)) return field->interactable();
    return dynamic_cast<const Slider*>(&component) != nullptr;
}

void collect(GameObject& object, std::vector<Component*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components())
        if (takesFocus(*component)) {
            out.push_back(component.get());
            break;
        }
    for (const auto& child : object.children())
        if (!child->getComponent<Canvas>()) collect(*child, out);
}

Vec2 centreOf(const Component& control, const UiSystem& ui) {
    const std::optional<UiRect> rect = ui.rectOf(control.gameObject());
    return rect ? rect->centre() : Vec2{};
}

}  // namespace

void ControlFocus::setScope(Canvas* canvas) {
    if (scope_.get() == canvas) return;
    // Back on a canvas (a dialog closed over it), the focus is where it was left there.
    std::erase_if(remembered_, [&](const Remembered& r) { return !r.canvas || !r.control || r.canvas.get() == scope_.get(); });
    if (scope_ && focused_) remembered_.push_back({scope_, focused_});
    if (remembered_.size() > kRemembered) remembered_.erase(remembered_.begin());
    scope_ = canvas;
    focused_ = nullptr;
    for (const Remembered& r : remembered_)
        if (r.canvas.get() == canvas) focused_ = r.control;
}

Component* ControlFocus::focused() const { return focused_.get(); }

std::vector<Component*> ControlFocus::controls(const UiSystem& ui) const {
    std::vector<Component*> found;
    Canvas* const canvas = scope_.get();
    if (!canvas || !canvas->gameObject().activeInHierarchy()) return found;
    collect(canvas->gameObject(), found);
    // Only what a press would reach: a row scrolled out of its list, or a control under
    // another canvas, cannot be pressed, so it cannot be focused either. A few points of it
    // are tried, as a label or a badge may lie over its middle.
    std::erase_if(found, [&](Component* control) {
        const std::optional<UiRect> rect = ui.rectOf(control->gameObject());
        if (!rect || rect->w <= 0.0f || rect->h <= 0.0f) return true;
        static constexpr Vec2 kTried[] = {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.75f}};
        return std::none_of(std::begin(kTried), std::end(kTried), [&](Vec2 uv) {
            return ui.controlAt(ui.screen().toWindow(rect->at(uv))) == control;
        });
    });
    // Canvas y points up: rows from the top, then left to right.
    std::stable_sort(found.begin(), found.end(), [&](const Component* a, const Component* b) {
        const Vec2 ca = centreOf(*a, ui), cb = centreOf(*b, ui);
        if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return found;
}

void ControlFocus::move(FocusMove move, const UiSystem& ui) {
    const std::vector<Component*> all = controls(ui);
    if (all.empty()) {
        focused_ = nullptr;
        return;
    }
    const auto current = std::find(all.begin(), all.end(), focused_.get());
    if (current == all.end()) {
        focused_ = all.front();
        return;
    }
    if (auto* const slider = dynamic_cast<Slider*>(*current); slider && (move == FocusMove::left || move == FocusMove::right)) {
        const float step = move == FocusMove::left ? -0.1f : 0.1f;
        slider->setNormalizedValue(std::clamp(slider->normalizedValue() + step, 0.0f, 1.0f));
        return;
    }
    const std::size_t index = static_cast<std::size_t>(current - all.begin());
    if (move == FocusMove::next) {
        focused_ = all[(index + 1) % all.size()];
        return;
    }
    if (move == FocusMove::previous) {
        focused_ = all[(index + all.size() - 1) % all.size()];
        return;
    }
    // Left and right stay in the row and take the nearest control; up and down take the
    // nearest row that way, and in it the control nearest across.
    const Vec2 from = centreOf(**current, ui);
    const bool across = move == FocusMove::left || move == FocusMove::right;
    const float sign = move == FocusMove::right || move == FocusMove::up ? 1.0f : -1.0f;
    const auto aheadOf = [&](const Component& c) {
        const Vec2 d = centreOf(c, ui) - from;
        return (across ? d.x : d.y) * sign;
    };
    const auto asideOf = [&](const Component& c) {
        const Vec2 d = centreOf(c, ui) - from;
        return std::fabs(across ? d.y : d.x);
    };
    std::vector<Component*> ways;
    for (Component* const candidate : all) {
        if (candidate == *current) continue;
        const float ahead = aheadOf(*candidate);
        if (across ? (asideOf(*candidate) <= kRowTolerance && ahead > 0.0f) : ahead > kRowTolerance)
            ways.push_back(candidate);
    }
    Component* best = nullptr;
    if (!ways.empty()) {
        const float nearestRow = aheadOf(**std::min_element(ways.begin(), ways.end(), [&](const Component* a, const Component* b) {
            return aheadOf(*a) < aheadOf(*b);
        }));
        float bestCost = 0.0f;
        for (Component* const candidate : ways) {
            if (!across && aheadOf(*candidate) > nearestRow + kRowTolerance) continue;
            const float cost = across ? aheadOf(*candidate) : asideOf(*candidate);
            if (!best || cost < bestCost) {
                best = candidate;
                bestCost = cost;
            }
        }
    }
    // Nothing that way: right and down go on to the next in reading order, left and up back,
    // so that pressing right again and again walks every control.
    if (!best) {
        const bool onward = move == FocusMove::right || move == FocusMove::down;
        best = all[onward ? (index + 1) % all.size() : (index + all.size() - 1) % all.size()];
    }
    focused_ = best;
}

bool ControlFocus::press(UiSystem& ui) {
    const std::vector<Component*> all = controls(ui);
    Component* const control = focused_.get();
    if (!control || std::find(all.begin(), all.end(), control) == all.end()) {
        focused_ = all.empty() ? nullptr : all.front();
        return !all.empty();
    }
    if (auto* const button = dynamic_cast<Button*>(control)) {
        button->click();
    } else if (auto* const field = dynamic_cast<InputField*>(control)) {
        ui.setFocus(ui.focusedField() == field ? nullptr : field);
    }
    return true;
}

void ControlFocus::draw(Renderer& renderer, const UiSystem& ui) const {
    const Component* const control = focused_.get();
    if (!control || !control->gameObject().activeInHierarchy()) return;
    const std::optional<UiRect> rect = ui.rectOf(control->gameObject());
    if (!rect) return;
    const float w = kRingWidth;
    UiRect ring{rect->x - w, rect->y - w, rect->w + 2 * w, rect->h + 2 * w};
    // A control as large as the screen (a tap-anywhere button) is ringed inside its edge.
    if (const Canvas* const canvas = scope_.get())
        if (const std::optional<UiRect> bounds = ui.rectOf(canvas->gameObject())) ring = intersect(ring, *bounds);
    const UiRect sides[] = {{ring.x, ring.y, ring.w, w},
                            {ring.x, ring.y + ring.h - w, ring.w, w},
                            {ring.x, ring.y, w, ring.h},
                            {ring.x + ring.w - w, ring.y, w, ring.h}};
    for (const UiRect& side : sides) renderer.fillRect(ui.screen().toWindow(side), kRing);
}

}  // namespace engine::ui
