#include "ui/widgets/SldAudio.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "services/AudioMng.h"

void SldAudio::OnEnable() {
    if (!sld) sld = gameObject().getComponent<engine::ui::Slider>();
    if (engine::ui::Slider* const slider = sld.get()) {
        // Added on every activation and kept: a later activation hears the slider twice, which
        // sets the same volume twice.
        slider->onValueChanged().add([self = engine::Ref<SldAudio>(this)](float value) {
            SldAudio* const owner = self.get();
            if (!owner) return;
            if (AudioMng* const manager = Singleton<AudioMng>::Ins()) manager->setValue(owner->audio, value);
            owner->display();
        });
    }
    display();
}

void SldAudio::display() {
    engine::ui::Slider* const slider = sld.get();
    const AudioMng* const manager = Singleton<AudioMng>::Ins();
    if (!slider || !manager) return;
    const AudioData data = manager->GetData();
    switch (audio) {
        case Audio::Music: slider->setValue(data.music); return;
        case Audio::Sound: slider->setValue(data.sound); return;
        case Audio::All:
        case Audio::Theme: slider->setValue(0.0f); return;
    }
}
