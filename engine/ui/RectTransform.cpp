/*
 * Sets up common anchor layouts and packs the rectangle's numbers, with the transform's x and y
 * scale, into one RectLayout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Transform.h"

namespace engine::ui {

void RectTransform::setCentred(Vec2 size, Vec2 offset) {
    anchorMin_ = anchorMax_ = {0.5f, 0.5f};
    sizeDelta_ = size;
    anchoredPosition_ = offset;
}

void RectTransform::stretch(float inset) {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    // sizeDelta is added to the anchors' span, so an inset of 10 takes 20 off each dimension.
    sizeDelta_ = {-2.0f * inset, -2.0f * inset};
    anchoredPosition_ = {};
}

RectLayout RectTransform::layout() const {
    const Vec3 scale = transform().localScale();
    return {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_, {scale.x, scale.y}};
}

}  // namespace engine::ui
