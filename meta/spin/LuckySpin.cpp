/*
 * Draws a slot, adds its angle and some full turns to the target, and moves the wheel towards that
 * target by one shrinking step per frame. Target and current angle keep growing across spins, so a
 * press during a spin simply moves the target further away. The slot reported at rest is worked
 * out from the wheel's angle, not from the stored draw.
 */
#include "meta/spin/LuckySpin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"

std::int32_t LuckySpin::GetResultSlot() const {
    std::vector<float> draws;
    for (const float rate : rates) {
        const float draw = engine::Random::rangeInclusive(0.0f, rate, engine::Random::Stream::aside);
        if (std::find(draws.begin(), draws.end(), draw) == draws.end()) draws.push_back(draw);
    }
    if (draws.empty()) return 0;
    std::size_t best = 0;
    for (std::size_t i = 1; i < draws.size(); ++i)
        if (draws[i] >= draws[best]) best = i;
    return static_cast<std::int32_t>(best);
}

float LuckySpin::GetAngle(int index) const {
    // One full turn is added per slot: with 8 weights and 45 degrees a slot, index 3 gives 135 +
    // 2880 = 3015.
    return angle * static_cast<float>(index) + static_cast<float>(rates.size()) * 360.0f;
}

void LuckySpin::OnSpin() {
    isSpin = true;
    result = GetResultSlot();
    targetAngle += GetAngle(result);
    currentSpeed = speed;
}

void LuckySpin::OnRotation() {
    engine::Transform* const wheel = container.get();
    engine::Engine* const engine = engine::Engine::instance();
    // The wheel also holds still while the game's time scale is zero.
    if (!isSpin || !wheel || !engine || engine->time().timeScale() <= 0.0f) return;
    if (currentAngle < targetAngle) {
        // The step falls with the share of the target already covered: at speed 20 it is 20 at the
        // start and 10 halfway. The floor of 1 degree lets the wheel arrive instead of creeping
        // ever more slowly.
        const float step = std::max(1.0f, (100.0f - currentAngle * 100.0f / targetAngle) * speed / 100.0f);
        currentSpeed = step;
        currentAngle += step;
        wheel->setLocalRotation(currentAngle);
        if (onTurned) onTurned();
        return;
    }
    // The last step may pass the target, so the angle is set back to it exactly before the slot is
    // read.
    currentAngle = targetAngle;
    isSpin = false;
    wheel->setLocalRotation(targetAngle);
    if (onTurned) onTurned();
    if (onStopped) onStopped(shownSlot());
}

int LuckySpin::shownSlot() const {
    const int slots = static_cast<int>(rates.size());
    if (slots == 0 || angle <= 0.0f) return 0;
    const float turned = std::fmod(currentAngle, 360.0f);
    // Rounds to the nearest slot; the remainder wraps the end of the circle. With 8 slots of 45
    // degrees, 350 degrees rounds to 8 and becomes slot 0.
    return static_cast<int>(std::lround(turned / angle)) % slots;
}
