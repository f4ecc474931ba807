#pragma once

// What is wrong with a screen as it is drawn: a text wider or taller than its own box, a text
// drawn over an icon or a button it does not sit on, a banner cut by the window's edge.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace layout_check {

inline bool under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

inline bool overlaps(const engine::RectF& a, const engine::RectF& b, float slack) {
    return a.x + a.w - slack > b.x && b.x + b.w - slack > a.x && a.y + a.h - slack > b.y && b.y + b.h - slack > a.y;
}

inline bool within(const engine::RectF& inner, const engine::RectF& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

/// The part of `object`'s window rectangle `rect` its clipping ancestors let show.
inline engine::RectF shownPart(const engine::ui::UiSystem& ui, const engine::GameObject& object, engine::RectF rect) {
    for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
        const auto* const own = o->getComponent<engine::ui::RectTransform>();
        const auto clip = own && own->clipsChildren() ? ui.rectOf(*o) : std::nullopt;
        if (!clip) continue;
        const engine::RectF c = ui.screen().toWindow(*clip);
        const float x0 = std::max(rect.x, c.x), y0 = std::max(rect.y, c.y);
        const float x1 = std::min(rect.x + rect.w, c.x + c.w), y1 = std::min(rect.y + rect.h, c.y + c.h);
        rect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return rect;
}

inline std::string describe(const engine::RectF& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.w)) + " x " + std::to_string(static_cast<int>(r.h));
}

/// The problems of the screen under `root`, in a `width` x `height` window; none when sound.
inline std::vector<std::string> problemsOf(engine::Scene& scene, const engine::ui::UiSystem& ui,
                                           const engine::GameObject& root, int width, int height) {
    constexpr float kSlack = 1.0f;  // a pixel of rounding
    std::vector<std::string> problems;
    const auto windowRectOf = [&ui](const engine::GameObject& object) {
        const auto rect = ui.rectOf(object);
        return rect ? ui.screen().toWindow(*rect) : engine::RectF{};
    };
    std::vector<const engine::ui::Image*> pictures;
    for (const engine::ui::Image* image : scene.findAll<engine::ui::Image>()) {
        const engine::GameObject& object = image->gameObject();
        if (!object.activeInHierarchy() || !under(object, root) || !image->sprite() || image->color().a <= 0.0f) continue;
        // Icons and buttons are what a text must keep clear of; other pictures are backdrops.
        if (object.getComponent<engine::ui::Button>() || object.name().find("icon") != std::string::npos)
            pictures.push_back(image);
        if (object.name() == "banner" && !within(windowRectOf(object), {0, 0, float(width), float(height)}, kSlack))
            problems.push_back("the banner " + describe(windowRectOf(object)) + " leaves the window");
    }
    for (const engine::ui::Text* text : scene.findAll<engine::ui::Text>()) {
        const engine::GameObject& object = text->gameObject();
        if (text->text().empty() || !object.activeInHierarchy() || !under(object, root)) continue;
        const engine::RectF drawn = text->drawnRect();
        const engine::RectF shown = shownPart(ui, object, drawn);
        if (shown.w <= 0.0f || shown.h <= 0.0f) continue;  // scrolled out of its list
        const std::string quoted = "\"" + text->text() + "\"";
        if (!within(drawn, windowRectOf(object), kSlack))
            problems.push_back(quoted + " drawn at " + describe(drawn) + " leaves its box " + describe(windowRectOf(object)));
        // A button's label keeps inside its face: off the rounded border, a twelfth of its width.
        for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
            if (!o->getComponent<engine::ui::Button>()) continue;
            const engine::RectF button = windowRectOf(*o);
            const float border = button.w / 12.0f;
            const engine::RectF face{button.x + border, button.y, button.w - 2.0f * border, button.h};
            if (!within(drawn, face, kSlack))
                problems.push_back(quoted + " drawn at " + describe(drawn) + " is wider than the face of its button " +
                                   o->name() + " " + describe(button));
            break;
        }
        for (const engine::ui::Image* picture : pictures) {
            if (under(object, picture->gameObject())) continue;  // what it is written on
            const engine::RectF icon = shownPart(ui, picture->gameObject(), windowRectOf(picture->gameObject()));
            if (overlaps(shown, icon, kSlack))
                problems.push_back(quoted + " drawn at " + describe(drawn) + " runs over " + picture->gameObject().name() +
                                   " " + describe(icon));
        }
    }
    return problems;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

}  // namespace layout_check
