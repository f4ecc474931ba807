#pragma once

#include <cstdint>

/// A channel of the audio manager; `All` addresses Sound, Music and Theme in that order.
enum class Audio : std::int32_t { All = 0, Sound = 1, Music = 2, Theme = 3 };
