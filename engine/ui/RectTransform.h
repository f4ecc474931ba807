#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

/// The rectangle of a UI object, in design units, relative to its parent's rectangle (or to
/// the safe area): anchors span a part of the reference rectangle, sizeDelta is added to that
/// span, and the pivot sits at anchoredPosition from the anchors' point at the pivot. The
/// object's Transform local scale (x, y) scales it about the pivot, children included; its
/// Transform position is not used. y goes up: anchor (0, 0) is the bottom-left corner.
/// An object under a canvas without a RectTransform takes its parent's rectangle.
class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setAnchorMin(Vec2 min) { anchorMin_ = min; }
    void setAnchorMax(Vec2 max) { anchorMax_ = max; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 pivot) { pivot_ = pivot; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 delta) { sizeDelta_ = delta; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    /// Anchors both at the centre with this size.
    void setCentred(Vec2 size, Vec2 offset = {});
    /// Anchors spanning the whole reference rectangle, inset by `inset` on every side.
    void stretch(float inset = 0.0f);

    /// The anchors are taken in the canvas's safe area instead of the parent's rectangle.
    bool anchorToSafeArea() const { return anchorToSafeArea_; }
    void setAnchorToSafeArea(bool on) { anchorToSafeArea_ = on; }
    /// A press on this rectangle is taken by the UI even with no control here (a panel, a
    /// dialog's dimmed backdrop), so it never reaches the game.
    bool blocksTouches() const { return blocksTouches_; }
    void setBlocksTouches(bool on) { blocksTouches_ = on; }
    /// Children are drawn, and touched, only inside this rectangle.
    bool clipsChildren() const { return clipsChildren_; }
    void setClipsChildren(bool on) { clipsChildren_ = on; }

    /// The layout numbers, with the object's local scale.
    RectLayout layout() const;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("anchorMin", &RectTransform::anchorMin_),
                          field("anchorMax", &RectTransform::anchorMax_),
                          field("pivot", &RectTransform::pivot_),
                          field("sizeDelta", &RectTransform::sizeDelta_),
                          field("anchoredPosition", &RectTransform::anchoredPosition_),
                          field("anchorToSafeArea", &RectTransform::anchorToSafeArea_),
                          field("blocksTouches", &RectTransform::blocksTouches_),
                          field("clipsChildren", &RectTransform::clipsChildren_)};
    }

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 anchoredPosition_{};
    bool anchorToSafeArea_ = false;
    bool blocksTouches_ = false;
    bool clipsChildren_ = false;
};

}  // namespace engine::ui
