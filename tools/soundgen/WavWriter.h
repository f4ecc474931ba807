#pragma once

// 16-bit PCM mono WAV files.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Signal.h"

namespace soundgen {

// The complete file: RIFF header, "fmt " chunk, "data" chunk. Samples are rounded to the nearest
// 16-bit step and clamped to full scale.
std::vector<std::uint8_t> encodeWav(const Signal& s);

// Writes encodeWav(s) to `path`; throws std::runtime_error if the file cannot be written.
void writeWav(const std::filesystem::path& path, const Signal& s);

}  // namespace soundgen
