#include "ui/CountDown.h"

#include <string>

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "services/AudioMng.h"

void CountDown::restart(float time) {
    stop();
    step_ = owner_.startRoutine(onDelayCount(time));
}

void CountDown::stop() {
    if (step_) owner_.stopRoutine(step_);
    step_ = {};
}

void CountDown::showDelay() const {
    if (engine::ui::Text* const text = text_.get()) text->setText(std::to_string(delay_));
}

engine::Routine CountDown::onDelayCount(float time) {
    if (!owner_.gameObject().activeInHierarchy()) co_return;
    co_await engine::WaitRealtime(time);
    // The handle is this very step: stopping it ends the step at its next wait, after the
    // lines below have run.
    stop();
    --delay_;
    showDelay();
    if (delay_ <= 0)
        onEnd_();
    else
        step_ = owner_.startRoutine(onDelayCount(time));
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "click", false);
}
