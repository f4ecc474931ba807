/*
 * Shows a long list through a small pool of row views. Changes of size, count or offset, dragging
 * and LateUpdate all end in refresh, which clamps the offset, grows the pool to what the viewport
 * needs, hands rows coming into sight to free views and places the bound ones. An index of -1 in
 * views_ marks a view without a row.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

void ScrollList::Awake() {
    if (RectTransform* const rect = gameObject().getComponent<RectTransform>()) rect->setClipsChildren(true);
}

void ScrollList::setItemHeight(float height) {
    itemHeight_ = std::max(height, 1.0f);
    refresh(true);
}

void ScrollList::setSpacing(float spacing) {
    spacing_ = std::max(spacing, 0.0f);
    refresh(true);
}

void ScrollList::setup(int itemCount) {
    itemCount_ = std::max(itemCount, 0);
    offset_ = 0.0f;
    refresh(true);
}

// Measured anew on each call, so it follows a resized parent or window; without a placement it
// counts as zero.
float ScrollList::viewportHeight() const {
    const UiSystem* const ui = UiSystem::current();
    const std::optional<UiPlacement> placement = placementOf(gameObject(), ui ? ui->screen() : UiScreen{});
    return placement ? std::max(placement->local.h, 0.0f) : 0.0f;
}

float ScrollList::maxScrollOffset() const {
    // No spacing follows the last row: 10 rows of 100 with spacing 10 make 1090, and a viewport of
    // 400 leaves 690 to scroll.
    const float content = itemCount_ > 0 ? itemCount_ * stride() - spacing_ : 0.0f;
    return std::max(0.0f, content - viewportHeight());
}

void ScrollList::setScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxScrollOffset());
    refresh(false);
}

float ScrollList::verticalNormalizedPosition() const {
    const float range = maxScrollOffset();
    return range > 0.0f ? 1.0f - offset_ / range : 1.0f;
}

void ScrollList::setVerticalNormalizedPosition(float position) {
    setScrollOffset((1.0f - std::clamp(position, 0.0f, 1.0f)) * maxScrollOffset());
}

void ScrollList::onPointerDrag(const PointerEvent& event) {
    // Dragging up (y grows) lifts the rows: the list moves further down its rows.
    setScrollOffset(offset_ + event.delta.y);
}

GameObject* ScrollList::viewFor(int index) const {
    for (const View& view : views_)
        if (view.index == index && view.object) return view.object.get();
    return nullptr;
}

GameObject* ScrollList::makeView() {
    if (factory_) return &factory_(transform());
    if (itemTemplate_) return &itemTemplate_->instantiate(gameObject().scene(), &transform());
    return nullptr;
}

void ScrollList::bind(View& view, int index) {
    // Stored before the callbacks, so viewFor already finds this view from inside OnLoad or the
    // binder.
    view.index = index;
    GameObject& object = *view.object;
    for (ScrollListItem* const item : object.getComponents<ScrollListItem>()) item->OnLoad(*this, index);
    if (binder_) binder_(object, index);
}

void ScrollList::refresh(bool rebindAll) {
    // Views whose object is gone leave first, because the code below dereferences each object.
    std::erase_if(views_, [](const View& v) { return !v.object || v.object->isDestroying(); });
    const float viewport = viewportHeight();
    offset_ = std::clamp(offset_, 0.0f, maxScrollOffset());
    // The extra view covers rows cut at both edges: viewport 400 and stride 110 give 4 + 1 = 5.
    const int wanted = std::min(itemCount_, static_cast<int>(std::ceil(viewport / stride())) + 1);
    while (static_cast<int>(views_.size()) < wanted) {
        GameObject* const made = makeView();
        if (!made) {
            Log::error("ScrollList on '" + gameObject().name() + "' has neither an item template nor a factory");
            break;
        }
        views_.push_back({made, -1});
    }
    // The pool may be short when no view could be made, or too large after the viewport or row
    // count shrank.
    const int shown = std::min(wanted, static_cast<int>(views_.size()));
    // Held back near the end so that no slot passes the last row: with 10 rows, 5 shown and offset
    // 690, the division gives 6 but first becomes 5.
    const int first = std::clamp(static_cast<int>(std::floor(offset_ / stride())), 0, std::max(0, itemCount_ - shown));

    // Views whose row is still in sight keep it; the others take the rows that came into sight.
    std::vector<bool> covered(static_cast<std::size_t>(shown), false);
    // These point into views_, which must not grow until they are used up.
    std::vector<View*> free;
    for (View& view : views_) {
        const int slot = view.index - first;
        if (!rebindAll && slot >= 0 && slot < shown && !covered[static_cast<std::size_t>(slot)]) {
            covered[static_cast<std::size_t>(slot)] = true;
        } else {
            free.push_back(&view);
        }
    }
    std::size_t next = 0;
    for (int slot = 0; slot < shown; ++slot)
        if (!covered[static_cast<std::size_t>(slot)] && next < free.size()) bind(*free[next++], first + slot);
    // Spare views are hidden and kept for later; without an index, viewFor no longer returns them.
    for (; next < free.size(); ++next) {
        free[next]->index = -1;
        free[next]->object->setActive(false);
    }

    for (View& view : views_) {
        if (view.index < 0) continue;
        GameObject& object = *view.object;
        if (!object.activeSelf()) object.setActive(true);
        RectTransform* rect = object.getComponent<RectTransform>();
        if (!rect) rect = &object.addComponent<RectTransform>();
        rect->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect->setPivot({0.5f, 1.0f});
        rect->setSizeDelta({0.0f, itemHeight_});
        // Both anchors and pivot are at the top and y goes up, so later rows get lower values:
        // offset 50, stride 110 and row 2 give -170.
        rect->setAnchoredPosition({0.0f, offset_ - static_cast<float>(view.index) * stride()});
    }
}

}  // namespace engine::ui
