/*
 * Swells the object while its button is held, using press and release listeners that live from
 * OnEnable to OnDisable. Both handlers work from the resting scale stored at activation.
 */
#include "ui/widgets/JellyButton.h"

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "services/AudioMng.h"

void JellyButton::OnEnable() {
    if (!btn) btn = gameObject().getComponent<engine::ui::Button>();
    scale = transform().localScale();
    if (engine::ui::Button* const button = btn.get()) {
        listenedTo = button;
        pressedId = button->onPressed().add([this] { onPointerDown(); });
        releasedId = button->onReleased().add([this] { onPointerUp(); });
    }
}

void JellyButton::OnDisable() {
    // Removal goes through the button that was subscribed, since btn is public and may point
    // elsewhere by now.
    if (engine::ui::Button* const button = listenedTo.get()) {
        button->onPressed().remove(pressedId);
        button->onReleased().remove(releasedId);
    }
    listenedTo.reset();
}

void JellyButton::onPointerDown() {
    const engine::ui::Button* const button = btn.get();
    if (!button || !button->interactable()) return;
    transform().setLocalScale({scale.x + scales, scale.y + scales, scale.z + scales});
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "click", false);
}

// Assigning the stored scale, not subtracting scales, keeps a release after an ignored press
// harmless.
void JellyButton::onPointerUp() { transform().setLocalScale(scale); }
