#include "ui/widgets/SldAudio.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "services/AudioMng.h"

void SldAudio::OnEnable() {
    if (!sld) sld = gameObject().getComponent<engine::ui::Slider>();
    if (engine::ui::Slider* const slider = sld.get()) {
        // One listener while active: it goes again in OnDisable, so a slider shown many times
        // still sets its volume once per move.
        listening = sld;
        listener = slider->onValueChanged().add([self = engine::Ref<SldAudio>(this)](float value) {
            SldAudio* const owner = self.get();
            if (!owner) return;
            if (AudioMng* const manager = Singleton<AudioMng>::Ins()) manager->setValue(owner->audio, value);
        });
    }
    display();
}

void SldAudio::OnDisable() {
    if (engine::ui::Slider* const slider = listening.get()) slider->onValueChanged().remove(listener);
    listening = nullptr;
}

void SldAudio::display() {
    engine::ui::Slider* const slider = sld.get();
    const AudioMng* const manager = Singleton<AudioMng>::Ins();
    if (!slider || !manager) return;
    // Showing the stored value must not store it again: no listener hears this.
    slider->setValueWithoutNotify(shownVolume(manager->GetData(), audio));
}

float SldAudio::shownVolume(const AudioData& data, Audio audio) {
    switch (audio) {
        case Audio::Music: return data.music;
        case Audio::Theme: return data.theme;
        case Audio::All:
        case Audio::Sound: return data.sound;
    }
    return data.sound;
}
