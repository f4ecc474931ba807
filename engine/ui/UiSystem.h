#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/loop/FrameService.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderService.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ControlFocus.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UiScreen.h"

namespace engine {
class Component;
class Engine;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;
class InputField;

/// Ties the UI together, one per process (current()): routes the frame's touches to the
/// canvases in the input stage, and draws the canvases over the world as a render pass.
///
/// A press goes to the topmost canvas first (highest sort order), and within it to the
/// topmost element under the touch (children over their parent, later siblings over earlier
/// ones) that is a control or blocks touches; the nearest control at or above that element
/// takes the touch until it is lifted. A press no element takes goes to the game:
/// gameTouchPressed() is what the game's jump reads.
class UiSystem final : public FrameService, public RenderPass {
public:
    static constexpr int kDrawOrder = RenderService::kWorldOrder + 1000;
    /// Design units a touch moves before a press on a button inside a list becomes a scroll.
    static constexpr float kDragThreshold = 24.0f;

    /// `windowSize`: the window's pixels until a render service tells otherwise.
    explicit UiSystem(Vec2 windowSize = {960.0f, 540.0f});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* current();

    /// Registers with the engine (after Input, so touches are fresh) and, when given, draws
    /// as a pass of `render` at kDrawOrder. Undone by the destructor.
    void install(Engine& engine, RenderService* render);

    const UiScreen& screen() const { return screen_; }
    /// Window pixels, top-left origin; nullopt: the whole window.
    void setSafeArea(std::optional<RectF> windowPixels) { screen_.setSafeArea(windowPixels); }
    FontCache& fonts() { return fonts_; }

    void pollInput() override;
    void draw(Renderer& renderer, const Camera* camera) override;

    /// A press began this frame and the UI took it.
    bool pressWasTakenByUi() const { return uiPressed_; }
    /// A press began this frame that no UI element took: it is the game's.
    bool gameTouchPressed() const { return gamePressed_; }
    /// The touch is held by a UI element (pressed on one, not lifted yet).
    bool touchIsOnUi(int touchId) const { return captures_.contains(touchId); }
    /// The element that would take a press at `windowPixels`, or nullptr.
    GameObject* elementAt(Vec2 windowPixels) const;
    /// The control that would take a press at `windowPixels`, or nullptr.
    Component* controlAt(Vec2 windowPixels) const;
    /// The keyboard's and the game controller's focus; drawn over its canvas.
    ControlFocus& controlFocus() { return controlFocus_; }
    const ControlFocus& controlFocus() const { return controlFocus_; }

    /// An object's rectangle on its canvas, laid out now; nullopt when it is under no canvas.
    std::optional<UiRect> rectOf(const GameObject& object) const;
    /// Active, enabled canvases in drawing order (the last is on top).
    std::vector<Canvas*> canvasesInDrawOrder() const;

    /// The text field with the keyboard, or nullptr; the game should ignore typed keys then.
    InputField* focusedField() const { return focused_.get(); }
    /// Gives the keyboard to `field` (nullptr: to nobody), taking it from the one that had it.
    void setFocus(InputField* field);

private:
    struct Hit {
        GameObject* element = nullptr;
        Component* control = nullptr;  // a PointerTarget behaviour, or nullptr for a mere blocker
    };
    struct Capture {
        Ref<GameObject> element;
        Ref<Component> control;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool handedOn = false;
    };

    void refreshWindowSize();
    std::optional<Hit> hitAt(Vec2 canvasPoint) const;
    GameObject* hitTree(GameObject& object, const UiPlacement& placement, Vec2 point) const;
    void drawTree(GameObject& object, const UiPlacement& placement, Renderer& renderer, std::optional<RectF> clip);
    PointerEvent eventFor(const Capture& capture, Vec2 position, Vec2 delta) const;

    UiScreen screen_;
    FontCache fonts_;
    Engine* engine_ = nullptr;
    RenderService* render_ = nullptr;
    std::map<int, Capture> captures_;
    Ref<InputField> focused_;
    ControlFocus controlFocus_;
    bool uiPressed_ = false;
    bool gamePressed_ = false;
};

/// The control of `component`, when it is one that can take a press now.
PointerTarget* activeControl(Component& component);

}  // namespace engine::ui
