#pragma once

/// Physics layers of the run's objects. Sensors and platforms test the first three; the item
/// and runner layers keep items from reacting to anything but the runner and the chaser.
namespace layers {
inline constexpr int ground = 0;    ///< plain platforms (the engine's default layer)
inline constexpr int obstacle = 6;  ///< things the runner bumps into
inline constexpr int deadly = 7;    ///< things that kill the runner (the chaser among them)
inline constexpr int item = 8;      ///< collectables
inline constexpr int runner = 9;    ///< the runner's body and sensors
}  // namespace layers
