#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Sprite;

template <class T>
struct Keyframe {
    float time = 0.0f;  ///< seconds from the clip's start
    T value{};
};

/// A sprite shown from `time` until the next key.
struct SpriteKey {
    float time = 0.0f;
    std::string path;  ///< as authored, for tools and messages
    std::shared_ptr<const Sprite> sprite;
};

/// One animation: tracks of keyframes over `length` seconds, sampled `frameRate` times a second
/// (curves interpolate linearly between keys and hold their first and last values outside them).
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    float frameRate = 60.0f;
    /// Playback speed multiplier.
    float speed = 1.0f;
    bool loop = false;

    std::vector<SpriteKey> sprites;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Vec3>> scale;
    std::vector<Keyframe<float>> rotation;  ///< degrees, counter-clockwise
    std::vector<Keyframe<Color>> color;

    /// The clip time shown after `playedSeconds` of playing (speed already applied): wrapped
    /// when looping, held at the end otherwise, snapped down to the clip's frames.
    float sampleTime(float playedSeconds) const;
};

/// AnimationClip::sampleTime from the three fields it reads.
float sampleClipTime(float length, float frameRate, bool loop, float playedSeconds);

/// The value of a curve at `time`; keys are in ascending time. `fallback` for an empty curve.
Vec3 sampleCurve(const std::vector<Keyframe<Vec3>>& keys, float time, Vec3 fallback);
float sampleCurve(const std::vector<Keyframe<float>>& keys, float time, float fallback);
Color sampleCurve(const std::vector<Keyframe<Color>>& keys, float time, Color fallback);
/// The sprite key in force at `time` (the first key before its time), or nullptr when empty.
const SpriteKey* sampleSprites(const std::vector<SpriteKey>& keys, float time);
/// The same, trying the key at `hint` first (a playing clip mostly stays on its key or moves to
/// the next); `hint` is left at the key found.
const SpriteKey* sampleSprites(const std::vector<SpriteKey>& keys, float time, std::size_t& hint);

}  // namespace engine
