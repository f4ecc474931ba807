#pragma once

#include <string_view>
#include <tuple>

#include "engine/reflect/Fields.h"

/// The three channels' volumes, 0 to 1, saved under "audio_data". A record made by its
/// constructor is silent; the audio manager's own fresh records are at full volume.
struct AudioData {
    static constexpr std::string_view kName = "AudioData";

    float sound = 0.0f;
    float music = 0.0f;
    float theme = 0.0f;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("sound", &AudioData::sound), field("music", &AudioData::music),
                          field("theme", &AudioData::theme)};
    }
};
