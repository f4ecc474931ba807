/*
 * Checks how input injected between frames turns into what a frame sees. Each test injects events,
 * calls pollInput once per frame and then asks for touch phases, positions or keys. A poll need
 * not use up everything that is queued: a press and a release of the same touch or key are shown
 * in separate frames, so that quick taps are not lost. Since one Input may exist per process, each
 * test or table row builds its own and lets it go before the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
    }
    return "?";
}

/// Touch 0 as the queries see it: its phase, or "-" when there is none; the pressed / held /
/// released queries must agree with that phase.
std::string touchZero(const Input& input) {
    // The pointer is null when no such touch exists, which becomes "-" and requires all four
    // queries to answer false.
    const Touch* const t = input.touch(0);
    const std::string phase = t ? phaseName(t->phase) : "-";
    const bool pressed = phase == "began", released = phase == "ended";
    // In its first frame a touch is both pressed and held; in its last it is still listed, but no
    // longer held.
    const bool held = t && !released;
    EXPECT_EQ(input.touchPressed(0), pressed) << phase;
    EXPECT_EQ(input.touchHeld(0), held) << phase;
    EXPECT_EQ(input.touchReleased(0), released) << phase;
    EXPECT_EQ(input.anyTouchPressed(), pressed) << phase;
    return phase;
}

using Frame = std::function<void(Input&)>;

void down(Input& in) { in.injectTouchDown(0, {100, 100}); }
void move(Input& in) { in.injectTouchMove(0, {140, 90}); }
void up(Input& in) { in.injectTouchUp(0); }
void idle(Input&) {}

// Both lists need the same length, because the test records one phase for each frame it runs.
struct PhaseCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<std::string> phases;  // touch 0 after each frame's poll
};

// In the tap row, down and up both come before the first poll. That poll shows "began", the second
// "ended" although nothing new was injected, and the third "-".
const PhaseCase kPhaseCases[] = {
    {"press, hold, release", {down, idle, up, idle}, {"began", "stationary", "ended", "-"}},
    {"move while held", {down, move, idle, up}, {"began", "moved", "stationary", "ended"}},
    {"tap between two frames is spread over two",
     {[](Input& in) { down(in); up(in); }, idle, idle},
     {"began", "ended", "-"}},
    {"moving in the press frame is still a press", {[](Input& in) { down(in); move(in); }, idle}, {"began", "stationary"}},
    {"released and pressed again between frames",
     {down, [](Input& in) { up(in); down(in); }, idle, up},
     {"began", "ended", "began", "ended"}},
    {"two taps between two frames",
     {[](Input& in) { down(in); up(in); down(in); up(in); }, idle, idle, idle, idle},
     {"began", "ended", "began", "ended", "-"}},
    {"taps faster than frames do not pile up",
     {[](Input& in) {
          // Twenty taps would need forty frames at one phase per frame. Just two are shown, after
          // which the touch is gone, so a burst cannot delay later input for long.
          for (int i = 0; i < 20; ++i) {
              down(in);
              up(in);
          }
      },
      idle, idle, idle, idle, idle},
     {"began", "ended", "began", "ended", "-", "-"}},
    {"a fast tap burst still ends held when the last event is a press",
     {[](Input& in) {
          for (int i = 0; i < 20; ++i) {
              down(in);
              up(in);
          }
          // The final press must survive the shortening of the burst: the touch goes through
          // began, ended and began, then stays stationary because no release follows.
          down(in);
      },
      idle, idle, idle, idle, idle},
     {"began", "ended", "began", "stationary", "stationary", "stationary"}},
    {"release without a press is ignored", {up, move, idle}, {"-", "-", "-"}},
    {"a second press while held only moves it", {down, down, up}, {"began", "stationary", "ended"}},
};

TEST(InputPhases, TouchPhasesAcrossFrames) {
    for (const PhaseCase& c : kPhaseCases) {
        SCOPED_TRACE(c.name);
        // The Input of the previous row is destroyed at the end of its iteration; a second one
        // alive at the same time would throw.
        Input input(960, 540);
        std::vector<std::string> seen;
        for (const Frame& frame : c.frames) {
            frame(input);
            input.pollInput();
            seen.push_back(touchZero(input));
        }
        EXPECT_EQ(seen, c.phases);
    }
}

TEST(InputPhases, PositionsInPixelsAndNormalized) {
    Input input(960, 540);
    input.injectTouchDown(3, {480, 135});
    input.pollInput();
    const Touch* t = input.touch(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec2{480, 135}));
    // 480 / 960 = 0.5 and 135 / 540 = 0.25. A touch that has just begun has no delta yet.
    EXPECT_EQ(t->normalized, (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(t->delta, (Vec2{}));

    input.injectTouchMove(3, {500, 140});
    input.injectTouchMove(3, {960, 540});
    input.pollInput();
    // The touch is looked up again after every poll instead of relying on the earlier pointer.
    t = input.touch(3);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    // The delta runs from the last polled position, not from the last event: 960 - 480 = 480 and
    // 540 - 135 = 405, although the second move started at (500,140).
    EXPECT_EQ(t->delta, (Vec2{480, 405})) << "moves within a frame add up";
    EXPECT_EQ(t->normalized, (Vec2{1, 1}));
    EXPECT_EQ(t->startPosition, (Vec2{480, 135}));

    // A release may carry its own position, which then replaces the last one moved to.
    input.injectTouchUp(3, Vec2{10, 20});
    input.pollInput();
    t = input.touch(3);
    EXPECT_EQ(t->phase, TouchPhase::Ended);
    EXPECT_EQ(t->position, (Vec2{10, 20}));
    EXPECT_FALSE(input.touchHeld(0)) << "other ids are untouched";
}

TEST(InputPhases, SeveralTouchesAtOnce) {
    Input input(100, 100);
    input.injectTouchDown(0, {1, 1});
    input.injectTouchDown(1, {2, 2});
    input.pollInput();
    input.injectTouchUp(0);
    input.pollInput();
    EXPECT_TRUE(input.touchReleased(0));
    EXPECT_TRUE(input.touchHeld(1));
    // An ended touch stays in the list for the frame that reports it, and the next poll removes
    // it.
    EXPECT_EQ(input.touches().size(), 2u);
    input.pollInput();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, 1);
}

struct BackCase {
    const char* name;
    Frame press;
};

const BackCase kBackCases[] = {
    {"injected back", [](Input& in) { in.injectBack(); }},
    {"Escape key", [](Input& in) { in.injectKey("Escape", true); }},
    {"device back button", [](Input& in) { in.injectKey("AC Back", true); }},
};

TEST(InputKeys, BackKeyCountsForOneFrame) {
    for (const BackCase& c : kBackCases) {
        SCOPED_TRACE(c.name);
        Input input(960, 540);
        input.pollInput();
        EXPECT_FALSE(input.backPressed());
        c.press(input);
        input.pollInput();
        EXPECT_TRUE(input.backPressed());
        // No release was injected for the two key rows, so this poll sees a key that is still
        // down, and that must not count as another back.
        input.pollInput();
        EXPECT_FALSE(input.backPressed()) << "held is not pressed again";
    }
}

// Key names match without regard to case: "space" is injected here, then asked for as "Space" and
// "SPACE".
TEST(InputKeys, KeysByNameAcrossFrames) {
    Input input(960, 540);
    input.injectKey("space", true);
    input.injectKey("A", true);
    input.pollInput();
    EXPECT_TRUE(input.keyPressed("Space"));
    EXPECT_TRUE(input.keyDown("SPACE"));
    EXPECT_TRUE(input.keyDown("a"));
    EXPECT_FALSE(input.keyDown("B"));
    EXPECT_FALSE(input.backPressed());

    input.pollInput();
    EXPECT_FALSE(input.keyPressed("Space"));
    EXPECT_TRUE(input.keyDown("Space"));

    input.injectKey("Space", false);
    input.injectKey("Left", true);
    input.injectKey("Left", false);  // a tap: pressed now, released next frame
    // The release of Space and the press of Left belong to this frame. Left's own release waits
    // for the next poll, or the tap would never be seen as pressed.
    input.pollInput();
    EXPECT_TRUE(input.keyReleased("Space"));
    EXPECT_FALSE(input.keyDown("Space"));
    EXPECT_TRUE(input.keyPressed("Left"));
    EXPECT_FALSE(input.keyReleased("Left"));

    input.pollInput();
    EXPECT_FALSE(input.keyReleased("Space"));
    EXPECT_TRUE(input.keyReleased("Left"));
    EXPECT_FALSE(input.keyDown("Left"));
    EXPECT_TRUE(input.keyDown("A"));
}

TEST(InputKeys, UnknownKeyNamesAreReportedOnce) {
    // The log is captured before the first use of the name. One injection and two queries follow,
    // yet a single warning is expected.
    const CapturedLog log;
    Input input(960, 540);
    input.injectKey("Hyperdrive", true);
    input.pollInput();
    EXPECT_FALSE(input.keyDown("Hyperdrive"));
    EXPECT_FALSE(input.keyPressed("Hyperdrive"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains("'Hyperdrive'"));
}

TEST(Input, OnePerProcess) {
    EXPECT_EQ(Input::current(), nullptr);
    {
        const Input input(960, 540);
        EXPECT_EQ(Input::current(), &input);
        // The failed second construction must leave the first Input in place; current() returns to
        // null once that one is destroyed.
        EXPECT_THROW(Input(960, 540), std::logic_error);
    }
    EXPECT_EQ(Input::current(), nullptr);
}

}  // namespace
