/*
 * Connects the scene's canvases with touches and with the renderer. Drawing goes from the lowest
 * canvas up and from parent to child, while hit testing walks the same trees the opposite way, so
 * a touch finds what was drawn on top. A press that hits something is stored as a capture under
 * its touch id, and later movement and release go to the captured control wherever the finger is.
 * A press that hits nothing is left to the game and not followed. Touch positions are turned from
 * window pixels into canvas units before any test.
 */
#include "engine/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

namespace {

UiSystem* gCurrent = nullptr;

/// The control found on `object` that can take a press now, as its component.
Component* controlOn(const GameObject& object) {
    // With several controls on one object, the first in component order wins.
    for (const auto& component : object.components())
        if (activeControl(*component)) return component.get();
    return nullptr;
}

/// Like controlOn, but only a control that follows drags.
Component* dragControlOn(const GameObject& object) {
    for (const auto& component : object.components())
        if (PointerTarget* const target = activeControl(*component); target && target->handlesDrag()) return component.get();
    return nullptr;
}

/// Whether a press at `point`, inside the object's rectangle, stops at the object.
bool blocksAt(const GameObject& object, Vec2 point) {
    // A control may refuse part of its rectangle through takesPressAt; the press then goes on to
    // what lies behind, unless the RectTransform blocks it.
    const RectTransform* const rect = object.getComponent<RectTransform>();
    if (rect && rect->blocksTouches()) return true;
    for (const auto& component : object.components())
        if (const PointerTarget* const target = activeControl(*component); target && target->takesPressAt(point)) return true;
    return false;
}

// Rounds outwards so that partly covered pixels are kept: x = 10.4 with w = 5.2 ends at 15.6 and
// gives 10 to 16, a width of 6.
SDL_Rect wholePixels(const RectF& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that do not meet give a zero size, not a negative one.
RectF overlap(const RectF& a, const RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// A target that is not a Behaviour has no enabled state to ask and counts as active.
PointerTarget* activeControl(Component& component) {
    auto* const target = dynamic_cast<PointerTarget*>(&component);
    if (!target) return nullptr;
    const auto* const behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour && !behaviour->isActiveAndEnabled() ? nullptr : target;
}

UiSystem::UiSystem(Vec2 windowSize) : screen_(windowSize) {
    // Throwing before the assignment leaves the existing system registered, since no destructor
    // runs for an object whose constructor threw.
    if (gCurrent) throw std::logic_error("only one UiSystem may exist at a time");
    gCurrent = this;
}

UiSystem::~UiSystem() {
    // Focus is dropped first, so the field is told while current() still gives this system. The
    // stored service pointers are compared with the live instances before use, because a service
    // may have gone already.
    setFocus(nullptr);
    if (render_ && RenderService::instance() == render_) render_->removePass(*this);
    if (engine_ && Engine::instance() == engine_) engine_->removeService(*this);
    gCurrent = nullptr;
}

UiSystem* UiSystem::current() { return gCurrent; }

void UiSystem::install(Engine& engine, RenderService* render) {
    engine_ = &engine;
    engine.addService(*this);
    render_ = render;
    if (render) render->addPass(*this, kDrawOrder);
    refreshWindowSize();
}

void UiSystem::refreshWindowSize() {
    // An open render service is preferred to the input; with neither, the last known size stays.
    if (RenderService* const render = RenderService::instance(); render && render->isOpen()) {
        screen_.setWindowSize(render->screenSize());
    } else if (const Input* const input = Input::current()) {
        screen_.setWindowSize(input->windowSize());
    }
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> canvases;
    if (Engine* const engine = Engine::instance()) canvases = engine->scene().findAll<Canvas>();
    // Whether a canvas's object is active is not tested here but in hitTree and draw. The stable
    // sort keeps the search order for equal sortOrder values, so drawing and hit testing agree on
    // which canvas is on top.
    std::erase_if(canvases, [](const Canvas* c) { return !c->enabled() || c->gameObject().isDestroying(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return canvases;
}

std::optional<UiRect> UiSystem::rectOf(const GameObject& object) const {
    const std::optional<UiPlacement> placement = placementOf(object, screen_);
    if (!placement) return std::nullopt;
    return placement->canvasRect();
}

GameObject* UiSystem::hitTree(GameObject& object, const UiPlacement& placement, Vec2 point) const {
    if (!object.activeInHierarchy()) return nullptr;
    const UiRect rect = placement.canvasRect();
    const RectTransform* const own = object.getComponent<RectTransform>();
    // Children are tried before the object, and last to first, since later ones are drawn over
    // earlier ones and over their parent. Without clipping a child can be hit outside its parent's
    // rectangle; with it, a point outside rules out everything below this object.
    if (!own || !own->clipsChildren() || rect.contains(point)) {
        const auto& children = object.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject& child = **it;
            if (child.getComponent<Canvas>()) continue;  // a tree of its own
            if (GameObject* const hit = hitTree(child, placeChild(child, placement, screen_), point)) return hit;
        }
    }
    return rect.contains(point) && blocksAt(object, point) ? &object : nullptr;
}

std::optional<UiSystem::Hit> UiSystem::hitAt(Vec2 canvasPoint) const {
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject& root = (*it)->gameObject();
        GameObject* const element = hitTree(root, canvasPlacement(screen_), canvasPoint);
        if (!element) continue;
        Hit hit{element, nullptr};
        // The search climbs from the element up to and including the canvas's object. Finding no
        // control is still a hit: the element keeps the press from lower canvases and from the
        // game.
        for (GameObject* o = element; o && !hit.control; o = o == &root ? nullptr : o->parent()) hit.control = controlOn(*o);
        return hit;
    }
    return std::nullopt;
}

GameObject* UiSystem::elementAt(Vec2 windowPixels) const {
    const std::optional<Hit> hit = hitAt(screen_.fromWindow(windowPixels));
    return hit ? hit->element : nullptr;
}

Component* UiSystem::controlAt(Vec2 windowPixels) const {
    const std::optional<Hit> hit = hitAt(screen_.fromWindow(windowPixels));
    return hit ? hit->control : nullptr;
}

PointerEvent UiSystem::eventFor(const Capture& capture, Vec2 position, Vec2 delta) const {
    PointerEvent event;
    event.position = position;
    event.pressPosition = capture.pressPosition;
    event.delta = delta;
    // The control may have gone since the press; the event's rect then keeps its default.
    if (Component* const control = capture.control.get())
        if (const std::optional<UiRect> rect = rectOf(control->gameObject())) event.rect = *rect;
    return event;
}

void UiSystem::setFocus(InputField* field) {
    InputField* const previous = focused_.get();
    if (previous == field) return;
    // The new value is stored before either field is told, so a callback that looks at the focus
    // sees the new state.
    focused_ = field;
    if (previous) previous->focusChanged(false);
    if (field) field->focusChanged(true);
}

void UiSystem::pollInput() {
    refreshWindowSize();
    // Both flags speak only of presses begun in this poll, and two touches can set both.
    uiPressed_ = gamePressed_ = false;
    const Input* const input = Input::current();
    if (!input) return;
    for (const Touch& touch : input->touches()) {
        const Vec2 at = screen_.fromWindow(touch.position);
        if (touch.phase == TouchPhase::Began) {
            const std::optional<Hit> hit = hitAt(at);
            // No capture is made here, so the later phases of this touch find none and are
            // skipped.
            if (!hit) {
                gamePressed_ = true;
                setFocus(nullptr);
                continue;
            }
            uiPressed_ = true;
            Capture capture{hit->element, hit->control, at, at, false};
            // A press on anything but the focused field takes its focus away before the pressed
            // control hears of the press.
            if (focused_ && hit->control != static_cast<Component*>(focused_.get())) setFocus(nullptr);
            captures_[touch.id] = capture;
            if (PointerTarget* const target = hit->control ? activeControl(*hit->control) : nullptr) {
                PointerEvent event = eventFor(capture, at, {});
                event.touchId = touch.id;
                target->onPointerDown(event);
            }
            continue;
        }
        const auto found = captures_.find(touch.id);
        if (found == captures_.end()) continue;
        Capture& capture = found->second;
        Component* control = capture.control.get();
        // The plain cast, unlike activeControl, lets a control that was disabled after the press
        // still get its drags and its release.
        auto* target = control ? dynamic_cast<PointerTarget*>(control) : nullptr;
        if (touch.phase == TouchPhase::Ended) {
            if (target) {
                PointerEvent event = eventFor(capture, at, at - capture.lastPosition);
                event.touchId = touch.id;
                // The release is sent wherever the touch ends; `over` tells the control whether
                // that was still on itself.
                const std::optional<Hit> under = hitAt(at);
                event.over = under && under->control == control;
                target->onPointerUp(event);
            }
            captures_.erase(found);
            continue;
        }
        if (at == capture.lastPosition || !target) continue;
        // A press on a control that does not drag moves to a dragging parent once it travels.
        if (!target->handlesDrag() && !capture.handedOn && (at - capture.pressPosition).length() > kDragThreshold) {
            // Set before the search, so a press looks for a dragging parent only once, even when
            // there is none.
            capture.handedOn = true;
            Component* outer = nullptr;
            // The canvas's own object is still examined, as the break comes after the lookup.
            for (GameObject* o = control->gameObject().parent(); o && !outer; o = o->parent()) {
                outer = dragControlOn(*o);
                if (o->getComponent<Canvas>()) break;
            }
            if (outer) {
                // eventFor reads the rectangle from capture.control, so the cancel must be built
                // before the switch and the new press after it. Resetting lastPosition then gives
                // the outer control the whole travel: a press at (100, 100) handed on at (100,
                // 130) arrives as a down at (100, 100) and a drag by (0, 30).
                PointerEvent cancel = eventFor(capture, at, {});
                cancel.touchId = touch.id;
                cancel.cancelled = true;
                target->onPointerUp(cancel);
                capture.control = outer;
                control = outer;
                target = dynamic_cast<PointerTarget*>(outer);
                PointerEvent down = eventFor(capture, capture.pressPosition, {});
                down.touchId = touch.id;
                target->onPointerDown(down);
                capture.lastPosition = capture.pressPosition;
            }
        }
        PointerEvent drag = eventFor(capture, at, at - capture.lastPosition);
        drag.touchId = touch.id;
        capture.lastPosition = at;
        target->onPointerDrag(drag);
    }
    // Touches that went away without an end (the input was reset).
    std::erase_if(captures_, [&](const auto& entry) { return !input->touch(entry.first); });
}

void UiSystem::drawTree(GameObject& object, const UiPlacement& placement, Renderer& renderer, std::optional<RectF> clip) {
    if (!object.activeInHierarchy()) return;
    const RectF pixels = screen_.toWindow(placement.canvasRect());
    const UiDrawContext context{renderer, screen_, fonts_, placement, pixels};
    for (const auto& component : object.components())
        if (auto* const graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->isActiveAndEnabled())
            graphic->drawUi(context);

    const RectTransform* const own = object.getComponent<RectTransform>();
    const bool clips = own && own->clipsChildren();
    std::optional<RectF> childClip = clip;
    // The clip holds for the children only; the object's own graphics were drawn above under the
    // clip passed in. Nested clips are intersected unrounded and become whole pixels only for the
    // renderer.
    if (clips) {
        childClip = clip ? overlap(*clip, pixels) : pixels;
        const SDL_Rect r = wholePixels(*childClip);
        renderer.clipTo(RectI{r.x, r.y, r.w, r.h});
    }
    for (const auto& child : object.children()) {
        if (child->getComponent<Canvas>()) continue;
        drawTree(*child, placeChild(*child, placement, screen_), renderer, childClip);
    }
    // Puts the caller's clip back, so that siblings drawn next are not cut to this object's
    // rectangle.
    if (clips) {
        if (clip) {
            const SDL_Rect r = wholePixels(*clip);
            renderer.clipTo(RectI{r.x, r.y, r.w, r.h});
        } else {
            renderer.clipTo(std::nullopt);
        }
    }
}

void UiSystem::draw(Renderer& renderer, const Camera* /*camera*/) {
    refreshWindowSize();
    for (Canvas* const canvas : canvasesInDrawOrder())
        if (canvas->gameObject().activeInHierarchy()) {
            drawTree(canvas->gameObject(), canvasPlacement(screen_), renderer, std::nullopt);
            // Drawn straight after its canvas, so it lies over that canvas but under the ones that
            // follow.
            if (canvas == controlFocus_.scope()) controlFocus_.draw(renderer, *this);
        }
}

}  // namespace engine::ui
