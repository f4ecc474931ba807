/*
 * Turns SDL events and injected ones into a per-frame picture of touches, keys, controller
 * buttons, text and a few one-off signals. Each pollInput makes one frame: it clears the last
 * frame's presses and releases, gathers held-over, SDL and injected events into one list, and
 * applies them in order. An event that would hide a press or release of the same frame is refused
 * by apply and kept by hold, so a quick tap shows as pressed in one frame and released in a later
 * one. The touch, key and pad queries read the state that the last poll left.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/StopSignals.h"

namespace engine {

namespace {

// Set by the constructor and cleared by the destructor; null while no Input exists.
Input* gCurrent = nullptr;

bool isBackKey(std::int32_t code) { return code == SDLK_ESCAPE || code == SDLK_AC_BACK; }

/// A stick's directions are lanes of their own beside the D-pad's, so that the two never
/// undo each other's presses; both answer for the same direction.
constexpr int kStickLane = 100;
/// How far a stick must lean to count as a press (of 32767), and to count as let go again.
constexpr int kStickPress = 16000;
// The gap between the two limits stops a stick resting near one of them from flickering: a lean of
// 16001 presses, 13000 keeps the press, and 11999 lets go.
constexpr int kStickRelease = 12000;

// SDL's button numbers are used as lanes directly in readPadEvent, so the PadButton values must
// match them, and they must stay below kStickLane or a button would share a lane with a stick
// direction.
int laneOf(PadButton button) { return static_cast<int>(button); }

/// Whether `lanes` holds `button` through the D-pad or through the stick.
bool eitherLane(const std::set<int>& lanes, PadButton button) {
    return lanes.contains(laneOf(button)) || lanes.contains(kStickLane + laneOf(button));
}

}  // namespace

// Neither SDL subsystem is required: a failed start is logged and its flag stays unset, so the
// destructor quits only what was started. A second Input throws before it touches gCurrent, and
// the first one stays current.
Input::Input(int windowWidth, int windowHeight) {
    if (gCurrent) throw std::logic_error("only one Input may exist at a time");
    gCurrent = this;
    setWindowSize(windowWidth, windowHeight);
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
        sdlEvents_ = true;
    } else {
        Log::warning(std::string("input: cannot start SDL events (") + SDL_GetError() +
                     "); only injected input is read");
    }
    // Controllers already plugged in arrive as added devices at the first poll.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        sdlPads_ = true;
    else
        Log::warning(std::string("input: no game controllers (") + SDL_GetError() + ")");
}

// Controllers are closed while their subsystem still runs, so this loop has to come before the
// SDL_QuitSubSystem calls.
Input::~Input() {
    if (Engine* const engine = Engine::instance()) engine->removeService(*this);
    for (const auto& [_, pad] : pads_) SDL_GameControllerClose(pad);
    if (sdlPads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sdlEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    gCurrent = nullptr;
}

Input* Input::current() { return gCurrent; }

// Sizes are raised to at least 1, so normalize never divides by zero, even for a window reported
// as 0 wide.
void Input::setWindowSize(int width, int height) {
    windowSize_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

// Mouse events and window sizes come from SDL in points, while touches are kept in pixels. A 2880
// x 1800 pixel display of 1440 x 900 points gives a scale of 2, so a click at x = 100 lands at
// pixel 200. A size that is zero or negative in any part changes nothing.
void Input::setDisplaySize(Vec2 pixels, Vec2 points) {
    if (pixels.x <= 0.0f || pixels.y <= 0.0f || points.x <= 0.0f || points.y <= 0.0f) return;
    windowSize_ = pixels;
    pointScale_ = {pixels.x / points.x, pixels.y / points.y};
}

// The result runs from 0 to 1 across the window and is not clamped, so a point dragged outside it
// falls out of that range.
Vec2 Input::normalize(Vec2 pixels) const { return {pixels.x / windowSize_.x, pixels.y / windowSize_.y}; }

// The order matters: old edges are cleared first, then events are read, and only then applied. SDL
// text goes straight into textInput_ while reading, so clearing it later would lose it.
void Input::pollInput() {
    // Last frame's ends are gone; whatever is still down stays still until it moves.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    keysPressed_.clear();
    keysReleased_.clear();
    backPressed_ = false;
    padUnplugged_ = false;
    padsPressed_.clear();
    padsReleased_.clear();
    sentAway_ = false;
    textInput_.clear();

    // This frame's events start with those held over; both lists keep their room.
    std::vector<Event>& events = frameEvents_;
    events.clear();
    events.swap(deferred_);
    readSdlEvents(events);
    if (stopSignalled()) events.push_back({Event::Kind::Quit, 0, std::nullopt, false});
    // Injected events follow the device's own, and they pass through the same ordering and holding
    // below.
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();
    if (!injectedText_.empty()) {
        textInput_ += injectedText_;
        injectedText_.clear();
    }

    // Once an event of a touch or key waits for the next frame, the later ones of that
    // touch or key wait behind it, to keep their order.
    std::map<std::pair<bool, int>, int> waiting;  // (is a key, id) -> presses and releases held over
    // A press, release and press of one key in a single frame spread over three polls: the first
    // press applies now, the release is refused and held, and the second press waits behind it.
    // The next poll applies the release and refuses the press, which the third poll applies.
    for (const Event& event : events) {
        const bool keyed = event.kind == Event::Kind::Key || event.kind == Event::Kind::Pad;
        const bool ordered = keyed || event.kind == Event::Kind::TouchDown || event.kind == Event::Kind::TouchMove ||
                             event.kind == Event::Kind::TouchUp;
        // Pad lanes are numbered apart from key codes (which are never negative).
        const std::pair<bool, int> lane{keyed, event.kind == Event::Kind::Pad ? -1 - event.id : event.id};
        // A waiting lane is tested before apply is called, so a later event cannot overtake an
        // earlier one. Indexing the map also creates the entry that makes the following events of
        // this lane wait.
        if ((ordered && waiting.contains(lane)) || !apply(event)) hold(event, waiting[lane]);
    }
}

// Queues an event for the next poll. heldTransitions counts the presses and releases held for this
// lane during the current poll; moves are queued without being counted, and the limit does not
// apply to them.
void Input::hold(const Event& event, int& heldTransitions) {
    const auto isKeyed = [](const Event& e) { return e.kind == Event::Kind::Key || e.kind == Event::Kind::Pad; };
    const auto isDown = [&](const Event& e) { return isKeyed(e) ? e.down : e.kind == Event::Kind::TouchDown; };
    const auto isTransition = [](const Event& e) { return e.kind != Event::Kind::TouchMove; };
    const bool keyed = isKeyed(event);
    if (isTransition(event) && heldTransitions >= kMaxHeldTransitions) {
        // Taps faster than frames: the newest release and press cancel out, so the backlog
        // stays short and the final state is still right.
        const auto last = std::find_if(deferred_.rbegin(), deferred_.rend(), [&](const Event& e) {
            // Keys and pad buttons must match in kind because their ids can overlap; the three
            // touch kinds count as one lane.
            const bool sameLane = keyed ? e.kind == event.kind : !isKeyed(e);
            return sameLane && e.id == event.id && isTransition(e);
        });
        // With a held press and release at the limit, a new press removes that release and is
        // itself dropped, which leaves the lane down, as the user left it. If the newest held
        // event already has the same direction, the new one is merely dropped.
        if (last != deferred_.rend() && isDown(*last) != isDown(event)) {
            // A reverse iterator's base points one element further on, so it is advanced first to
            // make erase hit the element that was found.
            deferred_.erase(std::next(last).base());
            --heldTransitions;
        }
        // The dropped press or release still tells where the finger was, so its position is kept
        // as a move.
        if (!keyed && event.position) deferred_.push_back({Event::Kind::TouchMove, event.id, event.position, true});
        return;
    }
    if (isTransition(event)) ++heldTransitions;
    deferred_.push_back(event);
}

// Returns false only when the event has to wait for the next frame. An event that is ignored, such
// as the release of a key that is not down, returns true, or it would be held for nothing.
bool Input::apply(const Event& event) {
    switch (event.kind) {
        case Event::Kind::TouchDown:
        case Event::Kind::TouchMove:
        case Event::Kind::TouchUp: return applyTouch(event);
        case Event::Kind::Key: return applyKey(event);
        case Event::Kind::Pad: return applyPad(event);
        case Event::Kind::PadLost: padUnplugged_ = true; return true;
        case Event::Kind::Back: backPressed_ = true; return true;
        case Event::Kind::SentAway: sentAway_ = true; return true;
        // pollInput does not reset this flag, unlike the one-frame signals above; the engine, when
        // there is one, is told at once.
        case Event::Kind::Quit:
            quitRequested_ = true;
            if (Engine* const engine = Engine::instance()) engine->quit();
            return true;
    }
    return true;
}

// The pointer leads into touches_ and is good only until that vector grows or loses elements.
Touch* Input::findTouch(int id) {
    const auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

// Each touch goes from Began to Stationary or Moved and then to Ended, with at least one poll
// between Began and Ended. pollInput makes the step to Stationary and removes ended touches.
bool Input::applyTouch(const Event& event) {
    Touch* const touch = findTouch(event.id);
    const auto moveTo = [&](Touch& t) {
        if (!event.position) return;
        // The delta adds up over the frame: moves from x = 10 to 14 and then to 20 give 4 + 6 =
        // 10.
        t.delta += *event.position - t.position;
        t.position = *event.position;
        t.normalized = normalize(t.position);
    };
    switch (event.kind) {
        case Event::Kind::TouchDown:
            if (!touch) {
                const Vec2 at = event.position.value_or(Vec2{});
                touches_.push_back({event.id, TouchPhase::Began, at, normalize(at), {}, at});
                return true;
            }
            if (touch->phase == TouchPhase::Ended) return false;  // lifted this frame: down again next frame
            moveTo(*touch);  // already down: a repeated press only moves it
            return true;
        case Event::Kind::TouchMove:
            if (!touch || touch->phase == TouchPhase::Ended) return true;  // hovering: not a touch
            moveTo(*touch);
            // A touch that began this frame stays Began when it moves, or touchPressed would miss
            // the press.
            if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
            return true;
        case Event::Kind::TouchUp:
            // A release with no live touch is used up here, not held, since no later frame could
            // match it either.
            if (!touch || touch->phase == TouchPhase::Ended) return true;
            if (touch->phase == TouchPhase::Began) return false;  // pressed this frame: released next frame
            moveTo(*touch);
            touch->phase = TouchPhase::Ended;
            return true;
        default: return true;
    }
}

// keysDown_ holds the lasting state; the pressed and released sets hold this frame's changes. A
// key never enters both sets in one frame: the second change returns false and waits.
bool Input::applyKey(const Event& event) {
    const std::int32_t code = event.id;
    if (event.down) {
        if (keysReleased_.contains(code)) return false;
        if (!keysDown_.insert(code).second) return true;  // held already
        keysPressed_.insert(code);
        if (isBackKey(code)) backPressed_ = true;
    } else {
        if (keysPressed_.contains(code)) return false;
        // A release without a known press leaves no trace, for instance when releaseEverything has
        // already let the key go and the real release arrives later.
        if (keysDown_.erase(code) == 0) return true;
        keysReleased_.insert(code);
    }
    return true;
}

// Follows the same scheme as applyKey, with lanes in place of key codes. The D-pad and the stick
// have different lanes, so each can go down and up without touching the other.
bool Input::applyPad(const Event& event) {
    const int lane = event.id;
    if (event.down) {
        if (padsReleased_.contains(lane)) return false;
        if (!padsDown_.insert(lane).second) return true;
        padsPressed_.insert(lane);
        if (lane == laneOf(PadButton::east)) backPressed_ = true;
    } else {
        if (padsPressed_.contains(lane)) return false;
        if (padsDown_.erase(lane) == 0) return true;
        padsReleased_.insert(lane);
    }
    return true;
}

// SDL names an added device by its index, which can shift, but a removed one by its instance id,
// so pads_ is keyed by instance.
void Input::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* const pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::warning(std::string("input: cannot open a game controller: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Opening a controller twice only raises SDL's reference count, so this close drops the extra
    // reference and the stored one stays open.
    if (!pads_.emplace(instance, pad).second) SDL_GameControllerClose(pad);  // told twice
}

void Input::closePad(std::int32_t instance, std::vector<Event>& out) {
    const auto found = pads_.find(instance);
    if (found == pads_.end()) return;
    SDL_GameControllerClose(found->second);
    pads_.erase(found);
    // What it held goes up with it.
    for (const int lane : padsDown_) out.push_back({Event::Kind::Pad, lane, std::nullopt, false});
    // With the tilts forgotten, a stick that is still leaning at its next axis event presses anew.
    sticksTilted_.clear();
    out.push_back({Event::Kind::PadLost, 0, std::nullopt, false});
}

void Input::readPadEvent(const SDL_Event& e, std::vector<Event>& out) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which, out); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button < kPadButtonCount)
                out.push_back({Event::Kind::Pad, e.cbutton.button, std::nullopt, e.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const bool vertical = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            if (!vertical && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            // Held in an int because an axis reaches -32768, whose negation does not fit in 16
            // bits.
            const int value = e.caxis.value;
            // A lean past the threshold presses that direction; coming back near the middle lets it go.
            const PadButton negative = vertical ? PadButton::up : PadButton::left;
            const PadButton positive = vertical ? PadButton::down : PadButton::right;
            // Both directions are tested for each event, so a jump from far left to far right in
            // one step sends the release of left and then the press of right. At -20000 on the X
            // axis, left leans by 20000 and is pressed, while right leans by -20000 and is let go
            // if it was tilted.
            for (const auto& [button, leaning] : {std::pair{negative, -value}, std::pair{positive, value}}) {
                const int lane = kStickLane + laneOf(button);
                // The tilt is tracked here and not read from padsDown_, because the events queued
                // during this read are applied only later.
                const bool tilted = sticksTilted_.contains(lane);
                if (!tilted && leaning > kStickPress) {
                    sticksTilted_.insert(lane);
                    out.push_back({Event::Kind::Pad, lane, std::nullopt, true});
                } else if (tilted && leaning < kStickRelease) {
                    sticksTilted_.erase(lane);
                    out.push_back({Event::Kind::Pad, lane, std::nullopt, false});
                }
            }
            break;
        }
        default: break;
    }
}

bool Input::padDown(PadButton button) const { return eitherLane(padsDown_, button); }

bool Input::padPressed(PadButton button) const { return eitherLane(padsPressed_, button); }

bool Input::padReleased(PadButton button) const {
    return eitherLane(padsReleased_, button) && !padDown(button);  // the stick let go while the D-pad holds: still held
}

// Uses the button's own lane, not the stick's, and takes effect at the next pollInput.
void Input::injectPadButton(PadButton button, bool down) {
    injected_.push_back({Event::Kind::Pad, laneOf(button), std::nullopt, down});
}

// Gives a finger the lowest free id and keeps it until the finger lifts. An id is also taken while
// the mouse or a touch still held uses it. With fingers on 0 and 1, if the first lifts and a new
// one lands within the same read, the new one gets 2, since touch 0 has not yet been released in
// touches_.
int Input::touchIdForFinger(std::int64_t finger) {
    const auto known = fingers_.find(finger);
    if (known != fingers_.end()) return known->second;
    const auto taken = [&](int id) {
        if (id == kMouseTouch && mouseDown_) return true;
        for (const auto& [_, used] : fingers_)
            if (used == id) return true;
        const Touch* const t = touch(id);
        return t && t->held();
    };
    int id = 0;
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

// Only queues releases, so they pass through apply and stay visible for a frame like real ones.
// Touches are released without a position and so end where they last were. Motion from fingers
// still on the screen is ignored afterwards, as fingers_ no longer knows them.
void Input::releaseEverything(std::vector<Event>& out) {
    for (const Touch& t : touches_)
        if (t.held()) out.push_back({Event::Kind::TouchUp, t.id, std::nullopt, false});
    for (const std::int32_t code : keysDown_) out.push_back({Event::Kind::Key, code, std::nullopt, false});
    for (const int lane : padsDown_) out.push_back({Event::Kind::Pad, lane, std::nullopt, false});
    sticksTilted_.clear();
    fingers_.clear();
    mouseDown_ = false;
}

void Input::readSdlEvents(std::vector<Event>& out) {
    if (!sdlEvents_) return;
    // One pump, then the queue in batches: polling one event at a time pumps again and
    // queues and takes a marker event every frame, which costs more than a frame's events.
    SDL_PumpEvents();
    SDL_Event batch[kEventBatch];
    int read = 0;
    // A full or partial batch leads to another read; zero for an empty queue or a negative error
    // result ends the loop. SDL_GETEVENT takes the events out of SDL's queue, so nothing else can
    // read them afterwards.
    while ((read = SDL_PeepEvents(batch, kEventBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < read; ++i) readSdlEvent(batch[i], out);
}

void Input::readSdlEvent(const SDL_Event& e, std::vector<Event>& out) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches already arrive as fingers; SDL's mouse copies of them are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            mouseDown_ = down;
            const Vec2 at{static_cast<float>(e.button.x) * pointScale_.x, static_cast<float>(e.button.y) * pointScale_.y};
            out.push_back({down ? Event::Kind::TouchDown : Event::Kind::TouchUp, kMouseTouch, at, down});
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is down; a hovering mouse makes no touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            out.push_back({Event::Kind::TouchMove, kMouseTouch,
                           Vec2{static_cast<float>(e.motion.x) * pointScale_.x, static_cast<float>(e.motion.y) * pointScale_.y},
                           true});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so 0.5 across a width of 1920
            // pixels becomes 960.
            const Vec2 at{e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y};
            if (e.type == SDL_FINGERDOWN) {
                out.push_back({Event::Kind::TouchDown, touchIdForFinger(e.tfinger.fingerId), at, true});
                break;
            }
            const auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            if (e.type == SDL_FINGERMOTION) {
                out.push_back({Event::Kind::TouchMove, it->second, at, true});
            } else {
                out.push_back({Event::Kind::TouchUp, it->second, at, false});
                // The id is released after the event that uses it has been queued.
                fingers_.erase(it);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so holding a key gives one press however long it lasts.
            if (e.key.repeat != 0) break;
            out.push_back({Event::Kind::Key, e.key.keysym.sym, std::nullopt, e.type == SDL_KEYDOWN});
            break;
        case SDL_TEXTINPUT: textInput_ += e.text.text; break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: readPadEvent(e, out); break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out.push_back({Event::Kind::Quit, 0, std::nullopt, false}); break;
        case SDL_APP_WILLENTERBACKGROUND: out.push_back({Event::Kind::SentAway, 0, std::nullopt, false}); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.push_back({Event::Kind::Quit, 0, std::nullopt, false});
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The new size arrives in points and is scaled with the last known pointScale_, so
                // 1280 points at a scale of 2 become 2560 pixels.
                setWindowSize(static_cast<int>(static_cast<float>(e.window.data1) * pointScale_.x),
                              static_cast<int>(static_cast<float>(e.window.data2) * pointScale_.y));
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                releaseEverything(out);  // the releases would go to another window
                out.push_back({Event::Kind::SentAway, 0, std::nullopt, false});
            }
            break;
        default: break;
    }
}

// Gives null for an unknown id. The pointer leads into touches_, so it must not be kept past the
// next pollInput.
const Touch* Input::touch(int id) const {
    const auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

bool Input::touchPressed(int id) const {
    const Touch* const t = touch(id);
    return t && t->phase == TouchPhase::Began;
}

bool Input::touchHeld(int id) const {
    const Touch* const t = touch(id);
    return t && t->held();
}

// True for one frame only, because the next pollInput removes the ended touch.
bool Input::touchReleased(int id) const {
    const Touch* const t = touch(id);
    return t && t->phase == TouchPhase::Ended;
}

bool Input::anyTouchPressed() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

// Failed names are cached as well, so a misspelt key is looked up and logged once and not every
// frame.
std::optional<std::int32_t> Input::keyCode(std::string_view name) const {
    // SDL finds a name by comparing it with every key's; scripts ask for the same few each frame.
    if (const auto known = keyCodes_.find(name); known != keyCodes_.end()) return known->second;
    const SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
    const std::optional<std::int32_t> found = code != SDLK_UNKNOWN ? std::optional<std::int32_t>(code) : std::nullopt;
    if (!found) Log::warning("input: no key is called '" + std::string(name) + "'");
    keyCodes_.emplace(name, found);
    return found;
}

// An unknown name reads as not down; the same holds for the two queries below.
bool Input::keyDown(std::string_view name) const {
    const auto code = keyCode(name);
    return code && keysDown_.contains(*code);
}

bool Input::keyPressed(std::string_view name) const {
    const auto code = keyCode(name);
    return code && keysPressed_.contains(*code);
}

bool Input::keyReleased(std::string_view name) const {
    const auto code = keyCode(name);
    return code && keysReleased_.contains(*code);
}

void Input::injectTouchDown(int id, Vec2 position) { injected_.push_back({Event::Kind::TouchDown, id, position, true}); }

void Input::injectTouchMove(int id, Vec2 position) { injected_.push_back({Event::Kind::TouchMove, id, position, true}); }

// Without a position the touch ends where it last was.
void Input::injectTouchUp(int id, std::optional<Vec2> position) {
    injected_.push_back({Event::Kind::TouchUp, id, position, false});
}

// A name SDL does not know queues nothing; keyCode logs it.
void Input::injectKey(std::string_view name, bool down) {
    if (const auto code = keyCode(name)) injected_.push_back({Event::Kind::Key, *code, std::nullopt, down});
}

// Back belongs to no lane, so it takes effect in the next poll even when key events are held over.
void Input::injectBack() { injected_.push_back({Event::Kind::Back, 0, std::nullopt, true}); }

void Input::injectQuit() { injected_.push_back({Event::Kind::Quit, 0, std::nullopt, false}); }
void Input::injectSentAway() { injected_.push_back({Event::Kind::SentAway, 0, std::nullopt, false}); }

// Text skips the event queue: several calls before a poll are joined, and the poll adds them after
// any text SDL delivered.
void Input::injectText(std::string_view utf8) { injectedText_ += utf8; }

}  // namespace engine
