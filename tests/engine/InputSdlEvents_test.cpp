/*
 * Checks that input read from SDL's event queue and the same input injected through calls on Input
 * give identical frames. Each table row scripts its frames twice, once as pushed SDL events and
 * once as injections, with one expected text; the main test replays a row in both forms, polls
 * once per frame and compares a snapshot of the queries. SDL's queue belongs to the whole process
 * while every run builds its own Input, so each frame's events are pushed just before the poll
 * that reads them. Further tests cover window sizes, quitting, stop signals in a forked child, and
 * behaviours reading input in Update.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "../ChildWait.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/platform/StopSignals.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

/// Everything a frame's queries report for touches, a few keys and the back key.
std::string snapshot(const Input& input) {
    std::ostringstream s;
    for (const Touch& t : input.touches()) {
        // Indexed by the phase's numeric value, so the order here must match the enum's; a phase
        // numbered past 3 would read beyond the array.
        static const char* const kPhases[] = {"began", "moved", "stationary", "ended"};
        // Every touch and key entry ends with a space, while "back" and "away" do not, so the
        // expected texts carry a trailing space unless one of those two closes them.
        s << "touch" << t.id << ' ' << kPhases[static_cast<int>(t.phase)] << " (" << t.position.x << ','
          << t.position.y << ") ";
    }
    for (const char* key : {"Space", "Escape", "Return"}) {
        // Pressed wins over down on the frame a key goes down. Released is asked separately below,
        // so it can stand beside either of them.
        if (input.keyPressed(key)) s << key << " pressed ";
        else if (input.keyDown(key)) s << key << " down ";
        if (input.keyReleased(key)) s << key << " released ";
    }
    if (input.backPressed()) s << "back";
    if (input.sentAway()) s << "away";
    return s.str();
}

// Pushes a left click of an ordinary mouse unless told otherwise. A push that SDL does not accept
// returns something other than 1 and fails the test, but the ASSERT leaves only this helper, not
// its caller.
void pushMouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Takes the position as fractions of the window, as SDL reports fingers: 0.25 and 0.5 in a window
// of 960 x 540 must come out as 240 and 270 pixels. The finger id is SDL's own; the cases push 77
// and expect touch 0.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushKey(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The scancode is derived from the keycode, so the event carries both as one from a keyboard
    // would.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL stores the window event's id in a single byte, hence the cast.
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct FrameScript {
    std::function<void()> sdl;           // real events pushed into SDL's queue
    std::function<void(Input&)> inject;  // the same input through injection
    // Compared exactly with the snapshot taken after this frame's poll, trailing spaces included.
    std::string expected;
};

struct SdlCase {
    const char* name;
    std::vector<FrameScript> frames;
};

const SdlCase kSdlCases[] = {
    {"left mouse button press, drag, release",
     {{[] { pushMouseButton(true, 100, 50); }, [](Input& in) { in.injectTouchDown(0, {100, 50}); },
       "touch0 began (100,50) "},
      {[] { pushMouseMotion(150, 60); }, [](Input& in) { in.injectTouchMove(0, {150, 60}); },
       "touch0 moved (150,60) "},
      {[] {}, [](Input&) {}, "touch0 stationary (150,60) "},
      {[] { pushMouseButton(false, 155, 65); }, [](Input& in) { in.injectTouchUp(0, Vec2{155, 65}); },
       "touch0 ended (155,65) "},
      {[] { pushMouseMotion(10, 10); }, [](Input&) {}, ""}}},
    {"click between two frames",
     {{[] {
           // Press and release arrive before the same poll. The touch must still show as began for
           // one frame and end on the next, so a fast click is not lost.
           pushMouseButton(true, 5, 6);
           pushMouseButton(false, 5, 6);
       },
       [](Input& in) {
           in.injectTouchDown(0, {5, 6});
           in.injectTouchUp(0, Vec2{5, 6});
       },
       "touch0 began (5,6) "},
      {[] {}, [](Input&) {}, "touch0 ended (5,6) "}}},
    {"other buttons and the mouse copies of touches are not touches",
     {{[] {
           // A right button, then a left one marked as SDL's mouse copy of a finger. Taking the
           // second as a touch would count one finger twice.
           pushMouseButton(true, 1, 1, SDL_BUTTON_RIGHT);
           pushMouseButton(true, 2, 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
       },
       [](Input&) {}, ""}}},
    {"a finger is a touch in window pixels",
     {{[] { pushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.5f); }, [](Input& in) { in.injectTouchDown(0, {240, 270}); },
       "touch0 began (240,270) "},
      {[] { pushFinger(SDL_FINGERMOTION, 77, 0.5f, 0.5f); }, [](Input& in) { in.injectTouchMove(0, {480, 270}); },
       "touch0 moved (480,270) "},
      {[] { pushFinger(SDL_FINGERUP, 77, 0.5f, 0.5f); }, [](Input& in) { in.injectTouchUp(0); },
       "touch0 ended (480,270) "}}},
    {"keys, key repeat and the back key",
     {{[] {
           // Escape is both a key and the back key, so one press reports "Escape pressed" and
           // "back" together.
           pushKey(true, SDLK_SPACE);
           pushKey(true, SDLK_ESCAPE);
       },
       [](Input& in) {
           in.injectKey("Space", true);
           in.injectKey("Escape", true);
       },
       "Space pressed Escape pressed back"},
      {[] {
           // Repeats of held keys change nothing: no second press, and no second "back" from
           // Escape.
           pushKey(true, SDLK_SPACE, true);
           pushKey(true, SDLK_ESCAPE, true);
       },
       [](Input&) {}, "Space down Escape down "},
      {[] {
           // Return goes down and up within one frame: it reads as pressed here and as released on
           // the next. Space was already held, so its release shows at once.
           pushKey(false, SDLK_SPACE);
           pushKey(true, SDLK_RETURN);
           pushKey(false, SDLK_RETURN);
       },
       [](Input& in) {
           in.injectKey("Space", false);
           in.injectKey("Return", true);
           in.injectKey("Return", false);
       },
       "Space released Escape down Return pressed "},
      {[] { pushKey(true, SDLK_AC_BACK); }, [](Input& in) { in.injectBack(); }, "Escape down Return released back"}}},
    {"losing focus releases what was held",
     {{[] {
           pushMouseButton(true, 3, 4);
           pushKey(true, SDLK_SPACE);
       },
       [](Input& in) {
           in.injectTouchDown(0, {3, 4});
           in.injectKey("Space", true);
       },
       "touch0 began (3,4) Space pressed "},
      {[] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
       [](Input& in) {
           // The single focus event has to do the work of these three calls: end the touch where
           // it last was, release the key, and report being sent away for one frame.
           in.injectTouchUp(0);
           in.injectKey("Space", false);
           in.injectSentAway();
       },
       "touch0 ended (3,4) Space released away"},
      {[] {}, [](Input&) {}, ""}}},
    {"a frame reads a burst longer than one batch of SDL's queue",
     {{[] {
           // 102 events before one poll. The moves fold into the touch that began this frame,
           // which ends up at the last one, (100, 200); the key pushed after them shows that the
           // poll read to the end of the queue.
           pushMouseButton(true, 0, 0);
           for (int i = 1; i <= 100; ++i) pushMouseMotion(i, 2 * i);
           pushKey(true, SDLK_SPACE);
       },
       [](Input& in) {
           in.injectTouchDown(0, {0, 0});
           for (int i = 1; i <= 100; ++i)
               in.injectTouchMove(0, {static_cast<float>(i), static_cast<float>(2 * i)});
           in.injectKey("Space", true);
       },
       "touch0 began (100,200) Space pressed "},
      {[] {}, [](Input&) {}, "touch0 stationary (100,200) Space down "}}},
    {"the system sends the app to the background",
     {{[] {
           SDL_Event e{};
           e.type = SDL_APP_WILLENTERBACKGROUND;
           SDL_PushEvent(&e);
       },
       [](Input& in) { in.injectSentAway(); }, "away"},
      {[] {}, [](Input&) {}, ""}}},
};

TEST(InputSdlEvents, RealEventsAndInjectionGiveTheSameFrames) {
    for (const SdlCase& c : kSdlCases) {
        SCOPED_TRACE(c.name);
        for (const bool real : {true, false}) {
            SCOPED_TRACE(real ? "SDL events" : "injected");
            // A new Input for each run, so touches or keys held at the end of one run cannot show
            // up in the next.
            Input input(960, 540);
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                if (real) c.frames[i].sdl();
                else c.frames[i].inject(input);
                // The poll takes in what was pushed or injected since the last one, so the script
                // must run before it and the snapshot after it.
                input.pollInput();
                EXPECT_EQ(snapshot(input), c.frames[i].expected) << "frame " << i;
            }
        }
    }
}

TEST(InputSdlEvents, WindowResizeChangesNormalizedPositions) {
    Input input(960, 540);
    // Queued ahead of the click, so the click is measured against the new size: 960 / 1920 = 0.5
    // and 270 / 1080 = 0.25.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080);
    pushMouseButton(true, 960, 270);
    input.pollInput();
    EXPECT_EQ(input.windowSize(), (Vec2{1920, 1080}));
    ASSERT_NE(input.touch(0), nullptr);
    EXPECT_EQ(input.touch(0)->normalized, (Vec2{0.5f, 0.25f}));
}

TEST(InputSdlEvents, OnAHighDpiScreenPointerPointsAreMappedToTheDrawingAreasPixels) {
    Input input(960, 540);
    // A window of 960 x 540 points drawing 1920 x 1080 pixels.
    input.setDisplaySize({1920, 1080}, {960, 540});
    // Two pixels to a point: (480, 135) becomes (960, 270), and the normalized position is taken
    // from the pixels, 960 / 1920 and 270 / 1080.
    pushMouseButton(true, 480, 135);
    input.pollInput();
    ASSERT_NE(input.touch(0), nullptr);
    EXPECT_EQ(input.touch(0)->position, (Vec2{960, 270}));
    EXPECT_EQ(input.touch(0)->normalized, (Vec2{0.5f, 0.25f}));
    // The window made larger: its new size in points is the drawing area's in pixels.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    input.pollInput();
    EXPECT_EQ(input.windowSize(), (Vec2{2560, 1440}));
}

struct QuitCase {
    const char* name;
    std::function<void(Input&)> ask;
};

const QuitCase kQuitCases[] = {
    {"SDL quit", [](Input&) {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
     }},
    {"window closed", [](Input&) { pushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
    {"injected", [](Input& in) { in.injectQuit(); }},
};

TEST(InputSdlEvents, QuitStopsTheEngine) {
    for (const QuitCase& c : kQuitCases) {
        SCOPED_TRACE(c.name);
        Input input(960, 540);
        Engine engine;
        engine.addService(input);
        // A frame before anyone asks, to show that the service does not request a quit by itself.
        engine.step();
        EXPECT_FALSE(input.quitRequested());
        c.ask(input);
        // Ten frames are allowed, but the one that reads the request is the last.
        EXPECT_EQ(engine.run(10), 1);
        EXPECT_TRUE(input.quitRequested());
        EXPECT_TRUE(engine.quitRequested());
    }
}

// SIGTERM asks for a quit as a closed window does; the handler only sets a flag, and a second
// signal ends the process at once. In a child process: the flag stays set for the process.
TEST(InputSdlEvents, AStopSignalStopsTheEngineAndASecondOneEndsTheProcess) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // A failed gtest check in the child would not reach the parent's results, so the child answers
    // through its end: a different exit code for each failed step, or death by signal when all
    // went well. _exit skips the exit handlers and stream flushing inherited from the parent.
    if (child == 0) {
        installStopSignals();
        Input input(960, 540);
        Engine engine;
        engine.addService(input);
        engine.step();
        if (input.quitRequested()) _exit(10);
        std::raise(SIGTERM);
        if (!stopSignalled()) _exit(11);
        if (engine.run(10) != 1 || !input.quitRequested()) _exit(12);
        engine.removeService(input);
        std::raise(SIGTERM);  // no handler any more
        // Reached only if the second signal did not end the process.
        _exit(13);
    }
    // The wait has a limit, so a child that hangs fails the test instead of blocking the run.
    const std::optional<int> ended = child_wait::waitBounded(child, child_wait::kChildLimit);
    ASSERT_TRUE(ended) << "the child did not end";
    const int status = *ended;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

/// Game code reads the input of the frame in its Update.
class TapCounter : public Behaviour {
public:
    explicit TapCounter(int& taps) : taps_(taps) {}

protected:
    void Update() override {
        // The current Input is used without a null check, so one must exist whenever this
        // component updates.
        if (Input::current()->touchPressed()) ++taps_;
    }

private:
    int& taps_;
};

TEST(InputSdlEvents, BehavioursSeeTheFramesInput) {
    int taps = 0;
    Input input(960, 540);
    Engine engine;
    engine.addService(input);
    engine.scene().createObject("counter").addComponent<TapCounter>(taps);

    pushMouseButton(true, 1, 1);
    pushMouseButton(false, 1, 1);
    input.injectTouchDown(0, {2, 2});  // queued behind the real click: pressed two frames on
    engine.run(5);
    // Frame 1 begins the click, frame 2 ends it, frame 3 begins the injected touch. That touch is
    // never lifted, so a count of 2 after five frames also shows that holding is not pressing.
    EXPECT_EQ(taps, 2);
}

}  // namespace
