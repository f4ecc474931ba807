#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/Fields.h"

namespace engine::content {
class ContentLibrary;
}

/// The clip catalogue: every clip of one sound folder, asked for by name.
struct AudioCfg {
    static constexpr std::string_view kName = "AudioCfg";

    bool isLoad = false;
    std::string path;  ///< the sound folder under the content root, e.g. "sounds"
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isLoad", &AudioCfg::isLoad), field("path", &AudioCfg::path),
                          field("clips", &AudioCfg::clips)};
    }

    /// Refills `clips` with every clip of the folder `path`, in file name order; only when
    /// `isLoad` is set. Finding no clip leaves `isLoad` set and logs nothing.
    void Load(engine::content::ContentLibrary& content);
    std::vector<std::shared_ptr<const engine::AudioClip>> GetClips() const { return clips; }
    /// The last clip of that name, or nullptr.
    std::shared_ptr<const engine::AudioClip> GetClip(std::string_view clipName) const;
};
