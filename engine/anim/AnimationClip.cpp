#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec3 mix(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
float mix(float a, float b, float t) { return lerp(a, b, t); }
Color mix(Color a, Color b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)}; }

template <class T>
T sample(const std::vector<Keyframe<T>>& keys, float time, T fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe<T>& k) { return t < k.time; });
    const auto prev = next - 1;
    const float span = next->time - prev->time;
    return span > 0.0f ? mix(prev->value, next->value, (time - prev->time) / span) : next->value;
}

/// std::fmod(t, length) for 0 <= t and 0 < length, bit for bit, without its slow loop. Below
/// 2^28 laps the quotient in doubles floors to the true number of laps (t lies at least a
/// float step of the length away from any whole number of lengths, farther than the quotient
/// rounds), that many lengths are exact in a double, and so is the remainder, a float's.
float wrapped(float t, float length) {
    if (t < length) return t;
    const double l = length;
    const double laps = std::floor(static_cast<double>(t) / l);
    if (!(laps < 268435456.0)) return std::fmod(t, length);
    return static_cast<float>(static_cast<double>(t) - laps * l);
}

}  // namespace

float AnimationClip::sampleTime(float playedSeconds) const { return sampleClipTime(length, frameRate, loop, playedSeconds); }

float sampleClipTime(float length, float frameRate, bool loop, float playedSeconds) {
    if (length <= 0.0f) return 0.0f;
    float t = std::max(0.0f, playedSeconds);
    t = loop ? wrapped(t, length) : std::min(t, length);
    if (frameRate > 0.0f) {
        // A small allowance keeps float error from dropping a whole frame.
        const float snapped = std::floor(t * frameRate + 1e-3f) / frameRate;
        t = std::min(snapped, length);
    }
    return t;
}

Vec3 sampleCurve(const std::vector<Keyframe<Vec3>>& keys, float time, Vec3 fallback) { return sample(keys, time, fallback); }
float sampleCurve(const std::vector<Keyframe<float>>& keys, float time, float fallback) { return sample(keys, time, fallback); }
Color sampleCurve(const std::vector<Keyframe<Color>>& keys, float time, Color fallback) { return sample(keys, time, fallback); }

const SpriteKey* sampleSprites(const std::vector<SpriteKey>& keys, float time) {
    if (keys.empty()) return nullptr;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const SpriteKey& k) { return t < k.time; });
    return next == keys.begin() ? &keys.front() : &*(next - 1);
}

const SpriteKey* sampleSprites(const std::vector<SpriteKey>& keys, float time, std::size_t& hint) {
    // Key i is in force from its own time until the next key's; the first also before its time.
    const auto holds = [&](std::size_t i) {
        return i < keys.size() && (i == 0 || keys[i].time <= time) && (i + 1 == keys.size() || time < keys[i + 1].time);
    };
    if (holds(hint)) return &keys[hint];
    if (holds(hint + 1)) return &keys[++hint];
    const SpriteKey* const found = sampleSprites(keys, time);
    if (found) hint = static_cast<std::size_t>(found - keys.data());
    return found;
}

}  // namespace engine
