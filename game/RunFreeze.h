#pragma once

#include <cstdint>

/// Why a run stands still. The first three come from the game manager itself (the stuck
/// pause, the intro state, no run in play); the last three are kept by the screens, each
/// holding its cause from its opening to its closing.
enum class Freeze : std::uint8_t { stuck, intro, idle, tutorial, pause, end };

/// Everything that moves during a run and asks whether it may.
enum class Mover : std::uint8_t {
    runner,      ///< moves forward and counts metres
    chaser,      ///< chases at all (distance, body, the strike)
    chaserStep,  ///< the chaser's step towards the runner
    background,  ///< the drifting objects and the background layers (Parallax)
    theme,       ///< the theme's scrolling layers (ThemeParallax)
    jumpInput,   ///< the HUD's jump input taking new presses
};

/// The answer to "is the run frozen, and for what": the set of causes in force now, and which
/// mover each of them stops.
class RunFreeze {
public:
    constexpr RunFreeze() = default;

    constexpr RunFreeze with(Freeze cause, bool isOn) const {
        RunFreeze next = *this;
        if (isOn)
            next.causes_ |= bit(cause);
        else
            next.causes_ &= static_cast<std::uint8_t>(~bit(cause));
        return next;
    }
    constexpr bool has(Freeze cause) const { return (causes_ & bit(cause)) != 0; }
    constexpr bool any() const { return causes_ != 0; }

    /// Whether one of the causes in force stops `mover`.
    constexpr bool stops(Mover mover) const { return (causes_ & stoppedBy(mover)) != 0; }

    /// Whether `cause` stops `mover`. The runner answers to its own intro test (the intro state
    /// stands for the intro dialog) and not to the end screen, which only comes after its death;
    /// a hint stops the chaser's step but not its chase; the jump input answers to the pause
    /// only (a Space press during the pause would otherwise jump on resume).
    static constexpr bool stops(Freeze cause, Mover mover) { return (stoppedBy(mover) & bit(cause)) != 0; }

    friend constexpr bool operator==(RunFreeze, RunFreeze) = default;

private:
    static constexpr std::uint8_t bit(Freeze cause) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(cause));
    }
    template <class... Causes>
    static constexpr std::uint8_t bits(Causes... causes) {
        return static_cast<std::uint8_t>((bit(causes) | ... | 0u));
    }
    static constexpr std::uint8_t stoppedBy(Mover mover) {
        using enum Freeze;
        switch (mover) {
            case Mover::runner: return bits(stuck, intro, tutorial, pause);
            case Mover::chaser: return bits(stuck, intro, idle, pause, end);
            case Mover::chaserStep: return bits(stuck, intro, idle, tutorial, pause, end);
            case Mover::background: return bits(stuck, intro, idle, tutorial, pause);
            case Mover::theme: return bits(stuck, intro, idle, tutorial, pause, end);
            case Mover::jumpInput: return bits(pause);
        }
        return 0;
    }

    std::uint8_t causes_ = 0;
};
