#include "game/Item.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "game/MrDeadline.h"
#include "game/Player.h"
#include "game/TransformMng.h"

namespace {
using MagnetChannel = Eventon<ItemEvent::Magnet>;
constexpr const char* kChaserSensorName = "track_item";
constexpr int kSneakPower = 10;
}  // namespace

void Item::Enable() {
    if (!gameObject().activeInHierarchy()) return;
    if (local != engine::Vec3{})
        transform().setLocalPosition(local);
    else
        local = transform().localPosition();
    if (TransformMng* const mover = Singleton<TransformMng>::Ins()) mover->Remove(&transform());
    onRender(true);
    enableParallax(false);
    MagnetChannel::subscribe(MagnetChannel::Delegate::of<&Item::onMagnet>(this));
}

void Item::Disable() { MagnetChannel::unsubscribe(MagnetChannel::Delegate::of<&Item::onMagnet>(this)); }

void Item::OnUpdate() {
    showFaceWhileFrozen();
    TransformMng* const mover = Singleton<TransformMng>::Ins();
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!mover || !manager) return;
    const Player* const runner = manager->getPlayer();
    if (!runner || runner->getMagnetDuration() <= 0.0f) return;
    mover->SetDirection(&transform(), runner->transform().position());
}

void Item::showFaceWhileFrozen() {
    const engine::Engine* const engine = engine::Engine::instance();
    const bool frozen = engine && engine->time().timeScale() <= 0.0;
    // Once the face is known, a running game has nothing to do here.
    if (face_ && !frozen) return;
    engine::SpriteRenderer* const renderer = sprRenderer.get();
    if (!renderer) return;
    if (!face_) face_ = renderer->sprite();  // the authored sprite: the coin seen face on
    // Late in the frame, after the spin has set its frame; the spin sets its own again on resume.
    if (frozen && face_) renderer->setSprite(face_);
}

void Item::onMagnet(ItemEvent::Magnet event) {
    TransformMng* const mover = Singleton<TransformMng>::Ins();
    if (!mover) return;
    if (event.isMagnet)
        mover->Add(Transporter{engine::Ref<engine::Transform>(transform()), transform().position(), kMagnetSpeed});
    else
        mover->Remove(&transform());
}

void Item::onRender(bool isEnable) {
    if (engine::SpriteRenderer* const renderer = sprRenderer.get())
        renderer->setColor(isEnable ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    if (engine::Collider2D* const collider = box.get()) collider->setEnabled(isEnable);
}

void Item::enableParallax(bool isEnable) {
    if (Parallax* const mover = parallax.get()) mover->setEnabled(isEnable);
}

bool Item::isParallax() const {
    const Parallax* const mover = parallax.get();
    return mover && mover->enabled();
}

void Item::OnTriggerEnter2D(engine::Collider2D& other) {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (item.empty() || !manager) return;
    if (other.gameObject().name() == kChaserSensorName) {
        MrDeadline* const chaser = Singleton<MrDeadline>::Ins();
        if (chaser && &other.transform() == &chaser->transform() && isParallax() && isDeadlineBack) chaser->onBack();
        return;
    }
    // Nothing is taken before the run: the runner stands among the first coins on the intro.
    if (manager->getGameState() == GameState::intro) return;
    const bool isWallet = manager->collect(item, number, false);
    if (Player* const runner = manager->getPlayer()) {
        if (isWallet && item == "coin") runner->collect(1);
        // A sneak feeds the gauge whatever the wallet answers: it holds no currency.
        if (item == "sneak") runner->collect(kSneakPower);
    }
    enableParallax(parallax.get() != nullptr);
    onRender(false);
}
