#pragma once

#include <array>
#include <string>
#include <tuple>

#include "engine/content/EnumNames.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"

namespace engine::ui {

enum class HorizontalAlign { left, center, right };
enum class VerticalAlign { top, middle, bottom };

constexpr std::array<content::EnumName<HorizontalAlign>, 3> enumNames(HorizontalAlign) {
    return {{{"left", HorizontalAlign::left}, {"center", HorizontalAlign::center}, {"right", HorizontalAlign::right}}};
}
constexpr std::array<content::EnumName<VerticalAlign>, 3> enumNames(VerticalAlign) {
    return {{{"top", VerticalAlign::top}, {"middle", VerticalAlign::middle}, {"bottom", VerticalAlign::bottom}}};
}

/// How a text looks. Sizes and offsets are in design units.
struct TextStyle {
    std::string font;  ///< a TrueType file; empty: DejaVu Sans
    float fontSize = 40.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    HorizontalAlign horizontal = HorizontalAlign::center;
    VerticalAlign vertical = VerticalAlign::middle;
    /// Breaks lines at spaces (and inside words too long for a line) to fit the rectangle's width.
    bool wrap = true;
    float lineSpacing = 1.0f;
    float outlineWidth = 0.0f;  ///< 0: no outline
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadow = false;
    Vec2 shadowOffset{3.0f, -3.0f};  ///< y up, like the layout
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.6f};

    bool operator==(const TextStyle&) const = default;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("font", &TextStyle::font),
                          field("fontSize", &TextStyle::fontSize),
                          field("color", &TextStyle::color),
                          field("horizontal", &TextStyle::horizontal),
                          field("vertical", &TextStyle::vertical),
                          field("wrap", &TextStyle::wrap),
                          field("lineSpacing", &TextStyle::lineSpacing),
                          field("outlineWidth", &TextStyle::outlineWidth),
                          field("outlineColor", &TextStyle::outlineColor),
                          field("shadow", &TextStyle::shadow),
                          field("shadowOffset", &TextStyle::shadowOffset),
                          field("shadowColor", &TextStyle::shadowColor)};
    }
};

}  // namespace engine::ui
