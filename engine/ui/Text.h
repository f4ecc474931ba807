#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextStyle.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

/// A UTF-8 text drawn in its element's rectangle with SDL_ttf, aligned and wrapped to the
/// rectangle, with an optional outline and shadow. Glyphs are drawn at the window's pixel
/// scale, so they stay sharp; the picture is kept until the text, the style, the window's
/// scale or the wrap width changes.
class Text final : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string utf8) { text_ = std::move(utf8); }
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) { style_ = style; }
    TextStyle& editStyle() { return style_; }
    void setColor(Color color) { style_.color = color; }
    void setFontSize(float size) { style_.fontSize = size; }

    void drawUi(const UiDrawContext& context) override;

    /// Times the picture was drawn anew (for tests of the cache).
    long rebuilds() const { return rebuilds_; }
    /// Where the last frame drew the text, in window pixels (empty before the first draw).
    RectF drawnRect() const { return drawn_; }

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("text", &Text::text_), field("style", &Text::style_)};
    }

private:
    struct Key {
        std::string text;
        TextStyle style;
        float pixelScale = 0.0f;
        std::optional<int> wrapWidth;
        bool operator==(const Key&) const = default;
    };

    std::string text_;
    TextStyle style_;
    std::optional<Key> cachedFor_;
    std::shared_ptr<Texture2D> picture_;
    long rebuilds_ = 0;
    RectF drawn_;
};

}  // namespace engine::ui
