#pragma once

#include <tuple>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "services/Audio.h"
#include "services/AudioData.h"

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

    /// The stored volume a slider of that channel shows; an All slider shows the sound volume.
    static float shownVolume(const AudioData& data, Audio audio);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Shows the channel's stored volume without storing anything.
    void display();

    /// The slider that hears this behaviour's listener while it is active.
    engine::Ref<engine::ui::Slider> listening;
    engine::ui::UiEvent<float>::Id listener = 0;
};
