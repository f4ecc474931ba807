#pragma once

#include <array>
#include <tuple>

#include "engine/content/EnumNames.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace engine::ui {

/// How a canvas is meant to be placed. Every canvas is drawn over the screen; the mode is
/// kept for layouts that set it.
enum class CanvasRenderMode { overlay, camera, world };

constexpr std::array<content::EnumName<CanvasRenderMode>, 3> enumNames(CanvasRenderMode) {
    return {{{"overlay", CanvasRenderMode::overlay},
             {"camera", CanvasRenderMode::camera},
             {"world", CanvasRenderMode::world}}};
}

/// The root of a UI tree (a dialog, the HUD): its object's rectangle is the whole window in
/// design units, and its subtree is drawn over the world in ascending sort order (equal orders
/// in creation order). A canvas below another canvas starts a tree of its own.
class Canvas final : public Component {
public:
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    CanvasRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    /// Drawn and touched only while true and its object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("sortOrder", &Canvas::sortOrder_), field("renderMode", &Canvas::renderMode_)};
    }

private:
    int sortOrder_ = 0;
    CanvasRenderMode renderMode_ = CanvasRenderMode::overlay;
    bool enabled_ = true;
};

}  // namespace engine::ui
