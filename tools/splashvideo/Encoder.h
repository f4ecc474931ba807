#pragma once

#include <filesystem>
#include <memory>

#include "Picture.h"

namespace splashvideo {

/// Writes pictures as an MPEG-4 (Part 2) video in an MP4 file, bit-exact: the same pictures
/// give the same bytes on every run. Pictures must all have the size given at the start.
class Encoder {
public:
    /// Throws std::runtime_error saying what failed.
    Encoder(const std::filesystem::path& file, int width, int height, int framesPerSecond);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void add(const Picture& picture);
    /// Flushes the encoder and closes the file; throws when the file cannot be finished.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace splashvideo
