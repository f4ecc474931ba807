#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "services/Audio.h"

/// A volume slider: shows a channel's stored volume and sets it when moved.
class SldAudio : public engine::Behaviour {
public:
    /// The slider, 0 to 1; its own object's when not set.
    engine::Ref<engine::ui::Slider> sld;
    Audio audio = Audio::Sound;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("sld", &SldAudio::sld), field("audio", &SldAudio::audio)};
    }

protected:
    void OnEnable() override;

private:
    /// The stored volume of a Sound or Music slider; 0 for any other channel.
    void display();
};
