#pragma once

// Every clip the game plays, by the name the game asks for, and how each is finished.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Signal.h"

namespace soundgen {

struct ClipRecipe {
    std::string name;            // file name without ".wav"
    std::function<Signal()> render;
    double loudnessDb;           // RMS target, dBFS: of the loudest 50 ms, or of the whole loop
    bool loops;                  // themes: no fades, the ends join
};

// All the clips, in a fixed order.
std::vector<ClipRecipe> clipCatalogue();

// Renders a recipe and finishes it: rumble removed, ends faded (unless it loops),
// loudness matched, peaks kept under -1 dBFS.
Signal finishClip(const ClipRecipe& recipe);

// Writes every clip as NAME.wav into `directory` (created if missing). Returns the names written.
std::vector<std::string> writeAllClips(const std::filesystem::path& directory);

}  // namespace soundgen
