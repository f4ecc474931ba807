#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/loop/FrameService.h"
#include "engine/math/Vec.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

/// A game controller's buttons, by where they sit (south is A on most pads). The left stick
/// also works the four directions, as the D-pad does.
enum class PadButton {
    south, east, west, north, back, guide, start, leftStick, rightStick, leftShoulder, rightShoulder,
    up, down, left, right,
};
inline constexpr int kPadButtonCount = 15;

/// Touches, keys, the back key, quit requests (also SIGTERM and SIGINT, see
/// engine/platform/StopSignals.h) and the app being sent away, gathered once a frame by pollInput.
/// Register it with the Engine before every other service so the frame sees fresh input.
/// One per process at a time; game code reaches it through Input::current().
///
/// The left mouse button is touch 0. A press and release that both arrive between two
/// steps are spread over two steps (pressed in one, released in the next), so that no
/// tap is lost; the same holds for keys and controller buttons. Game controllers are opened
/// as they are plugged in; the buttons of all of them count as one pad.
class Input final : public FrameService {
public:
    static constexpr int kMouseTouch = 0;

    /// `windowWidth` x `windowHeight`: the window's size in pixels, for normalized positions.
    Input(int windowWidth, int windowHeight);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The input of this process, or nullptr when none exists.
    static Input* current();

    /// Drains SDL's events and the injected ones into this frame's state.
    void pollInput() override;

    // Touches
    const std::vector<Touch>& touches() const { return touches_; }
    /// The touch with that id in this frame (held or just ended), or nullptr.
    const Touch* touch(int id) const;
    bool touchPressed(int id = kMouseTouch) const;
    /// Down this frame, including the frame it went down in.
    bool touchHeld(int id = kMouseTouch) const;
    bool touchReleased(int id = kMouseTouch) const;
    bool anyTouchPressed() const;

    // Keys, by SDL key name ("Space", "Escape", "A", "Left", "Return"...), any case
    bool keyDown(std::string_view name) const;
    bool keyPressed(std::string_view name) const;
    bool keyReleased(std::string_view name) const;
    /// The back key (Escape, the device's back button, or a controller's east button) went
    /// down this frame.
    bool backPressed() const { return backPressed_; }

    // Game controllers
    bool padDown(PadButton button) const;
    bool padPressed(PadButton button) const;
    /// Went up this frame and is not held another way (the D-pad and the stick).
    bool padReleased(PadButton button) const;
    /// A controller was unplugged this frame.
    bool padUnplugged() const { return padUnplugged_; }
    /// Controllers open now.
    int padCount() const { return static_cast<int>(pads_.size()); }
    /// A quit was asked for (the window closed, or the system asked); the engine is told too.
    bool quitRequested() const { return quitRequested_; }
    /// The window lost the focus or the system is sending the app to the background, this
    /// frame: the moment to keep what must not be lost, as the process may not come back.
    bool sentAway() const { return sentAway_; }
    /// UTF-8 text typed this frame (SDL's text input, on while a text field has the focus).
    const std::string& textInput() const { return textInput_; }

    /// The drawing area's size in pixels; touch positions are in these pixels.
    Vec2 windowSize() const { return windowSize_; }
    void setWindowSize(int width, int height);
    /// The drawing area is `pixels` large in a window of `points`: on a high-DPI screen the
    /// pointer's positions, which come in points, are mapped to pixels.
    void setDisplaySize(Vec2 pixels, Vec2 points);

    // Injection: takes effect at the next pollInput, exactly as the matching SDL events would.
    void injectTouchDown(int id, Vec2 position);
    void injectTouchMove(int id, Vec2 position);
    /// Lifts the touch where it is, or at `position`.
    void injectTouchUp(int id, std::optional<Vec2> position = std::nullopt);
    /// Presses or releases a key by SDL key name; an unknown name is logged and ignored.
    void injectKey(std::string_view name, bool down);
    void injectBack();
    void injectQuit();
    /// As the window losing the focus.
    void injectSentAway();
    void injectPadButton(PadButton button, bool down);
    /// Types UTF-8 text, as SDL's text input would.
    void injectText(std::string_view utf8);

private:
    struct Event {
        enum class Kind { TouchDown, TouchMove, TouchUp, Key, Pad, PadLost, Back, Quit, SentAway } kind;
        int id = 0;  // touch id, key code, or pad lane (a PadButton, or a stick's direction)
        std::optional<Vec2> position;
        bool down = false;
    };

    /// Presses and releases of one touch or key carried to later frames, at most.
    static constexpr int kMaxHeldTransitions = 3;
    /// SDL events taken from the queue at once.
    static constexpr int kEventBatch = 32;

    void hold(const Event& event, int& heldTransitions);
    void readSdlEvents(std::vector<Event>& out);
    void readSdlEvent(const SDL_Event& e, std::vector<Event>& out);
    void releaseEverything(std::vector<Event>& out);
    /// Applies one event to this frame; false when it must wait for the next frame.
    bool apply(const Event& event);
    bool applyTouch(const Event& event);
    bool applyKey(const Event& event);
    bool applyPad(const Event& event);
    void readPadEvent(const SDL_Event& e, std::vector<Event>& out);
    void openPad(int deviceIndex);
    void closePad(std::int32_t instance, std::vector<Event>& out);
    Touch* findTouch(int id);
    Vec2 normalize(Vec2 pixels) const;
    std::optional<std::int32_t> keyCode(std::string_view name) const;
    int touchIdForFinger(std::int64_t finger);

    bool sdlEvents_ = false;
    bool sdlPads_ = false;
    std::map<std::int32_t, _SDL_GameController*> pads_;  // by SDL instance id; opened here, closed here
    std::set<int> padsDown_, padsPressed_, padsReleased_;  // pad lanes
    std::set<int> sticksTilted_;                           // stick lanes past the threshold
    Vec2 windowSize_;
    Vec2 pointScale_{1.0f, 1.0f};  // drawing-area pixels per window point
    std::vector<Touch> touches_;
    std::set<std::int32_t> keysDown_, keysPressed_, keysReleased_;
    bool backPressed_ = false;
    bool padUnplugged_ = false;
    bool quitRequested_ = false;
    bool sentAway_ = false;
    std::string textInput_;
    std::string injectedText_;
    std::vector<Event> injected_;
    std::vector<Event> deferred_;             // events held over to the next frame
    std::vector<Event> frameEvents_;          // this frame's, kept for its room
    std::map<std::int64_t, int> fingers_;     // SDL finger id -> touch id
    bool mouseDown_ = false;                  // as last read from SDL, to keep fingers off touch 0
    mutable std::map<std::string, std::optional<std::int32_t>, std::less<>> keyCodes_;  // by name; unknown ones warned once
};

}  // namespace engine
