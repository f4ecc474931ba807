/*
 * Moves the runner once per frame and switches it between run, rush, jump and death as events
 * arrive. Enable resets it and, if it is active, subscribes the handlers; from then on control
 * advances position, metres, camera and theme, while setPlayerState changes the body, effects,
 * sounds and quest counts. The rush's end and the tutorial hints share one routine slot,
 * playerCoroutine, so starting one cancels the other; the end screen and the chaser's strike have
 * slots of their own. isDie blocks further state changes until reset clears it, and saveSpeed
 * carries the running speed across a rush.
 */
#include "game/Player.h"

#include "meta/model/QuestReport.h"

#include <algorithm>
#include <cmath>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "game/CameraLead.h"
#include "game/Cfg.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "game/GiveBack.h"
#include "game/Meter.h"
#include "game/PlayerCfg.h"
#include "services/AnimatorMng.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {

/// The screen the camera draws on (the design's before a renderer exists).
engine::Vec2 cameraScreen() {
    const engine::RenderService* const render = engine::RenderService::instance();
    return render ? render->screenSize() : engine::Camera::kDesignScreen;
}

// Metres count moving frames, not ground covered: ten frames make one metre at any speed, rush
// included.
constexpr float kMeterPerFrame = 0.1f;
constexpr float kCameraZ = -10.0f;
constexpr float kThemeAhead = 2.0f;
constexpr float kCryBelowHat = 0.5f;
constexpr int kMaxJumpIndex = 2;  // jumps 0, 1 and 2 are accepted before touching ground
constexpr engine::Color kOpaque{1.0f, 1.0f, 1.0f, 1.0f};
// Zero alpha hides the hat while its renderer keeps the sprite.
constexpr engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

/// The intro game state stands for the intro dialog being open: the runner waits for `play`.
bool isIntroOpen(const GameMng& manager) { return manager.getFreeze().has(Freeze::intro); }

// Null without a manager or while no screens are lent to it, so callers test the result before
// use.
RunScreens* screensOf(const GameMng* manager) { return manager ? manager->getScreens() : nullptr; }
}  // namespace

void Player::Enable() {
    reset();
    if (gameObject().activeInHierarchy()) listen(true);
}

void Player::Disable() { listen(false); }

// One flag serves both directions, so the subscribed and unsubscribed delegates are built from the
// same method and object and cannot drift apart.
void Player::listen(bool on) {
    Eventon<MrDeadlineHitEvent>::subscribeIf(
        on, Eventon<MrDeadlineHitEvent>::Delegate::of<&Player::onMrDeadlineHit>(this));
    Eventon<ShopPanelAcceptEvent>::subscribeIf(
        on, Eventon<ShopPanelAcceptEvent>::Delegate::of<&Player::onShopPanelAccept>(this));
    Eventon<InitMdlEvent>::subscribeIf(on, Eventon<InitMdlEvent>::Delegate::of<&Player::onInitMdl>(this));
    Eventon<PlayerState>::subscribeIf(on, Eventon<PlayerState>::Delegate::of<&Player::onPlayerState>(this));
    Eventon<GameState>::subscribeIf(on, Eventon<GameState>::Delegate::of<&Player::onGameState>(this));
    Eventon<SetPositionEvent>::subscribeIf(on, Eventon<SetPositionEvent>::Delegate::of<&Player::onSetPosition>(this));
}

void Player::reset() {
    // The cry effect hangs under the runner, so it goes back on its own before onGameState gives
    // back the runner itself.
    if (engine::Transform* const cry = fxCry.get()) giveBack(*cry);
    meter = 0.0f;
    jump = 0;
    magnetDuration = 0.0f;
    const GameMng* const manager = Singleton<GameMng>::Ins();
    // Both speeds start equal, so a saved speed from an earlier life cannot come back.
    speed = saveSpeed = manager ? manager->cfg.startSpeed : Cfg::runSpeed;
    power = 0.0f;
    isRush = false;
    isDie = false;
    stopPlayerRoutine();
    if (endCoroutine) stopRoutine(endCoroutine);
    // The death case starts the count-down only when this handle is empty; left set, the next
    // death would open no end screen.
    endCoroutine = {};
    setGravity(1.0f);
    enableRunSmoke(false);
    enableFireRush(false);
    playAnim("Idle");
    displayHat();
}

void Player::control() {
    if (magnetDuration > 0.0f) {
        const engine::Engine* const engine = engine::Engine::instance();
        // Runs ahead of the freeze test below, so the magnet's time depends on the engine's delta
        // time alone.
        magnetDuration -= engine ? static_cast<float>(engine->time().deltaTime()) : 0.0f;
        if (magnetDuration < 0.0f) {
            Eventon<ItemEvent::Magnet>::Trigger(ItemEvent::Magnet{false});
            magnetDuration = 0.0f;
        }
    }
    const engine::Vec3 at = transform().position();
    // The rule places the camera's rig (the camera itself where it has none): a shake plays on
    // the camera inside it, and setting the camera here would wipe the shake out every frame.
    if (engine::Camera* const camera = engine::Camera::main()) {
        engine::Transform* const rig = camera->transform().parent();
        (rig ? *rig : camera->transform()).setPosition({at.x + cameraLeadFor(cameraScreen()), 0.0f, kCameraZ});
    }

    const GameMng* const manager = Singleton<GameMng>::Ins();
    // Magnet and camera are already handled, so the camera stays on a dead or frozen runner. Death
    // needs its own test because the causes that stop the runner do not include the end screen.
    if (!manager || isDie || manager->isFrozen(Mover::runner)) return;
    meter += kMeterPerFrame;
    // A rounded metre lasts about ten frames, so each full hundred speeds the runner up in several
    // small steps: around metre 200 a frame adds 0.002, about 0.02 in all. The steps grow with the
    // distance until Cfg::maxSpeed caps them.
    if (meter >= 100.0f && roundMeter(meter) % 100 == 0) speed = std::min(speed + meter / 100000.0f, Cfg::maxSpeed);
    // Speed is a step per frame towards a point one unit ahead, so one frame covers at most one
    // unit. Height is passed through unchanged and stays with the physics body.
    const engine::Vec3 moved = engine::moveTowards({at.x, at.y, 0.0f}, {at.x + 1.0f, at.y, 0.0f}, speed);
    transform().setPosition({moved.x, moved.y, 0.0f});
    if (engine::Transform* const theme = manager->getTheme()) theme->setPosition({moved.x + kThemeAhead, 0.0f, 0.0f});
}

void Player::setPlayerState(PlayerState state) {
    // Death is final until reset: this keeps a second deadly contact from paying the metres,
    // reporting the quests or dropping the hat again.
    if (isDie) return;
    GameMng* const manager = Singleton<GameMng>::Ins();
    switch (state) {
        case PlayerState::run: {
            // Back to zero, which makes all three jumps available again.
            jump = 0;
            setGravity(Cfg::downGravity);
            // On the intro the runner stands: no run and no dust until the run starts.
            const bool standing = manager && isIntroOpen(*manager);
            enableRunSmoke(!standing);
            if (!standing) playAnim("Run");
            return;
        }
        case PlayerState::rush:
            if (!manager || manager->IsStuck()) return;
            // Comes before the power test, so asking for a rush closes an open hint even when the
            // gauge is not full.
            closeTutorial();
            // The isRush test also protects saveSpeed: a second start would store the rush speed
            // as the speed to return to.
            if (isRush || power < Cfg::maxPower) return;
            isRush = true;
            if (engine::Collider2D* const box = playerBox.get()) box->setEnabled(false);
            setGravity(0.0f);
            enableFireRush(true);
            // With gravity already at zero, clearing the velocity makes the runner hold its height
            // instead of drifting on with an old jump or fall.
            if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setVelocity({0.0f, 0.0f});
            if (RunScreens* const screens = screensOf(manager)) screens->activePower(false);
            saveSpeed = speed;
            speed = Cfg::rushSpeed;
            power = 0.0f;
            // Takes the shared slot, so a hint still waiting to open is dropped.
            restartRoutine(onRushDone(Cfg::rushDuration));
            playAnim("Run");
            if (RunScreens* const screens = screensOf(manager)) screens->displayFx("Tăng Tốc");
            playSound("rush");
            reportQuest(QuestKind::rushes);
            Eventon<PlayerEvent::State>::Trigger(PlayerEvent::State{PlayerState::rush});
            return;
        case PlayerState::jump:
            if (!manager || manager->IsStuck()) return;
            closeTutorial();
            // Tested before the count goes up: presses at 0, 1 and 2 pass and leave 3, so a fourth
            // is refused until a run state sets it back to 0.
            if (jump > kMaxJumpIndex) return;
            playAnim("Jump_1");
            jumpUp();
            ++jump;
            reportQuest(QuestKind::jumps);
            if (const std::string character = characterTemplate(); !character.empty()) playSound(character + "_jump");
            if (manager->getTutorial() == "hold") restartRoutine(onTutorial("hold"));
            return;
        case PlayerState::die: {
            closeTutorial();
            isDie = true;
            playAnim("Die");
            enableRunSmoke(false);
            hitFlash();
            dropHat();
            // Cancels a waiting hint or rush end, so neither acts on the dead runner.
            stopPlayerRoutine();
            if (!endCoroutine) endCoroutine = startRoutine(onEndShow());
            if (manager) manager->collect("meter", roundMeter(meter), true);
            if (manager) manager->runnerDied();
            reportQuest(QuestKind::distance, static_cast<int>(transform().position().x));  // truncated
            // Follows the distance report so that the save includes it, and comes before the day
            // turns.
            saveQuests();
            turnQuestDay();  // a run that crossed midnight is the old day's, its save included
            playSound("crash");
            if (const std::string character = characterTemplate(); !character.empty())
                playSound(character + "_get_hit");
            return;
        }
        case PlayerState::none: return;
    }
}

// Raises the body without touching the count; both callers add to `jump` themselves.
void Player::jumpUp() {
    if (engine::Rigidbody2D* const rigidbody = body.get()) {
        // Replaces the vertical speed rather than adding to it, so a jump during a fall starts as
        // fast as one from the ground.
        rigidbody->setVelocity({rigidbody->velocity().x, Cfg::jumpPower});
        setGravity(Cfg::downGravity);
    }
    Eventon<PlayerEvent::State>::Trigger(PlayerEvent::State{PlayerState::jump});
}

// Still counts the jump: after three of these, setPlayerState refuses a further jump until the
// runner lands.
void Player::pushJump() {
    jumpUp();
    ++jump;
}

void Player::holdJump(bool isHold) {
    const engine::Rigidbody2D* const rigidbody = body.get();
    // Holding and releasing count only during a fall; while the body rises or rests, the call
    // changes nothing, not even an open hint.
    if (!rigidbody || rigidbody->velocity().y >= 0.0f) return;
    if (isHold) {
        setGravity(Cfg::jumpGravity);
        reportQuest(QuestKind::glides);
    } else {
        // Letting go early also cancels the "hold" hint that the jump may have scheduled.
        stopPlayerRoutine();
        setGravity(Cfg::downGravity);
    }
    closeTutorial();
}

void Player::onMagnet() {
    magnetDuration = Cfg::magnetDuration;
    Eventon<ItemEvent::Magnet>::Trigger(ItemEvent::Magnet{true});
}

// An item worth 5 adds 5 to `power` but 1 to `point`. Power is not capped here, so every item past
// the full gauge lights the power button again.
void Player::collect(int num) {
    power += static_cast<float>(num);
    ++point;
    if (Pool* const pool = Singleton<Pool>::Ins()) pool->GetMember(transform().position(), "fx_collect", true);
    playSound("collect");
    if (power < Cfg::maxPower) return;
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (RunScreens* const screens = screensOf(manager)) screens->activePower(true);
    // A dead runner gets no hint; what the item paid stays. Nor during a rush: the hint's
    // routine would take the place of the rush's end.
    if (!isDie && !isRush && manager && manager->getTutorial() == "rush") restartRoutine(onTutorial("rush"));
}

// A shield is a direct child whose name contains "shield"; there is no flag to keep in step, and
// onRushDone attaches its effect as such a child.
bool Player::isShield() const {
    const engine::Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i)
        if (own.child(i).gameObject().name().find("shield") != std::string::npos) return true;
    return false;
}

void Player::displayHat() {
    engine::SpriteRenderer* const renderer = hat.get();
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!renderer || !manager || !manager->cfg.hatCfg) return;
    // Without a hat record, entry 0 is shown.
    const int worn = manager->getHatData() ? manager->getHatData()->equip : 0;
    std::shared_ptr<const engine::Sprite> sprite = manager->cfg.hatCfg->getEquip(worn).spr;
    // Must read `sprite` before the next line moves it away. Opaque also brings back a hat that
    // dropHat made clear.
    renderer->setColor(sprite ? kOpaque : kClear);
    renderer->setSprite(std::move(sprite));
}

void Player::dropHat() {
    Pool* const pool = Singleton<Pool>::Ins();
    engine::SpriteRenderer* const renderer = hat.get();
    if (!pool || !renderer || !renderer->sprite()) return;
    // The hat that falls is a separate pooled object; the event hands its transform and the worn
    // sprite to whoever animates it.
    if (engine::GameObject* const dropped = pool->GetMember(renderer->transform().position(), "hat", true))
        Eventon<HatEvent>::Trigger(HatEvent{engine::Ref<engine::Transform>(dropped->transform()), renderer->sprite()});
    renderer->setColor(kClear);
}

void Player::onMrDeadlineHit(MrDeadlineHitEvent) {
    playAnim("Hit");
    Eventon<CameranEvent::Shake>::Trigger(CameranEvent::Shake{});
    // Only a dead runner needs the timed return to "Die". A repeated strike restarts the wait, so
    // the newest "Hit" gets its full time.
    if (isDie && gameObject().activeInHierarchy()) {
        if (dieCoroutine) stopRoutine(dieCoroutine);
        dieCoroutine = startRoutine(onStruck());
    }
    Pool* const pool = Singleton<Pool>::Ins();
    const engine::SpriteRenderer* const renderer = hat.get();
    if (!pool || !renderer) return;
    const engine::Vec3 hatAt = renderer->transform().position();
    engine::GameObject* const cry = pool->GetMember({hatAt.x, hatAt.y - kCryBelowHat, 0.0f}, "fx_cry", true);
    if (!cry) return;
    cry->transform().setParent(&transform(), true);
    cry->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    // Remembered so that reset can give the effect back.
    fxCry = &cry->transform();
}

void Player::onShopPanelAccept(ShopPanelAcceptEvent) { displayHat(); }

void Player::hitFlash() {
    // With reduced motion there is no flash (the shake is the camera's to skip).
    if (Pool* const pool = Singleton<Pool>::Ins(); pool && !motionReduced())
        pool->GetMember(transform().position() + engine::Vec3{0.0f, 0.8f, 0.0f}, "fx_hit", true);
    Eventon<CameranEvent::Shake>::Trigger(CameranEvent::Shake{});
}

// Comes in two phases: with isInit the runner is parked weightless at startPosition, and without
// it the runner is released with fresh jumps and normal gravity.
void Player::onInitMdl(InitMdlEvent event) {
    if (event.isInit) {
        setGravity(0.0f);
        // Back at the start without the fall it was in.
        if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setVelocity({0.0f, 0.0f});
        transform().setPosition(startPosition);
        return;
    }
    jump = 0;
    // A rush cut short by the rebuild ends here: its speed and the body's box come back.
    if (isRush) endRush();
    // Without this, the cut-short rush's routine would wake later, restore the old speed again and
    // hand out a shield.
    stopPlayerRoutine();
    setGravity(Cfg::downGravity);
}

void Player::onGameState(GameState state) {
    if (state == GameState::reset) {
        // Must precede giveBack, so the runner returns with its routines stopped and its effects
        // off.
        reset();
        giveBack(transform());
        return;
    }
    if (state != GameState::play) return;
    playAnim("Run");
    if (jump <= 0 && !isDie) enableRunSmoke(true);  // it stood on the ground through the intro
    if (const GameMng* const manager = Singleton<GameMng>::Ins(); manager && manager->getTutorial() == "jump")
        restartRoutine(onTutorial("jump"));
}

void Player::onPlayerState(PlayerState state) { setPlayerState(state); }

void Player::onSetPosition(SetPositionEvent event) {
    // The event reaches every listener, so a runner obeys only the one that names its own
    // transform.
    if (!event.transform || event.transform.get() != &transform()) return;
    transform().setPosition(event.position);
    // Kept as the place onInitMdl returns the runner to.
    startPosition = event.position;
}

void Player::setGravity(float gravity) {
    if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setGravityScale(gravity);
}

void Player::enableRunSmoke(bool isEnable) {
    if (engine::GameObject* const smoke = runSmoke.get()) smoke->setActive(isEnable);
}

void Player::enableFireRush(bool isEnable) {
    if (engine::GameObject* const fire = rushFire.get()) fire->setActive(isEnable);
}

void Player::playAnim(const std::string& anim) {
    if (animator && !anim.empty()) AnimatorMng::Play(animator.get(), anim);
}

void Player::playSound(const std::string& clip) const {
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, clip, false);
}

// Callers build clip names from it, such as "lan" to "lan_jump" and "lan_get_hit", and skip the
// sound when it is empty. Without a game record, character 0 is used.
std::string Player::characterTemplate() const {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || !manager->cfg.playerCfg) return {};
    const int selected = manager->getGameData() ? manager->getGameData()->player : 0;
    return manager->cfg.playerCfg->getPlayerBase(selected).pTemplate;
}

void Player::stopPlayerRoutine() {
    if (playerCoroutine) stopRoutine(playerCoroutine);
}

// The old routine is stopped first, as the slot holds one handle and overwriting it would leave
// that routine running out of reach.
void Player::restartRoutine(engine::Routine routine) {
    stopPlayerRoutine();
    playerCoroutine = startRoutine(std::move(routine));
}

engine::Routine Player::onRushDone(float delay) {
    co_await engine::WaitUnscaled(delay);  // by steps: a replay ends the rush where the run did
    stopPlayerRoutine();
    endRush();
    // A shield follows the rush for the effect's own lifetime.
    if (Pool* const pool = Singleton<Pool>::Ins())
        if (engine::GameObject* const shield = pool->GetMember(transform().position(), "fx_shield", true)) {
            shield->transform().setLocalScale({1.0f, 1.0f, 1.0f});
            shield->transform().setParent(&transform(), true);
        }
}

void Player::endRush() {
    if (engine::Collider2D* const box = playerBox.get()) box->setEnabled(true);
    // Drops any speed gained during the rush, since saveSpeed dates from its start.
    speed = saveSpeed;
    isRush = false;
    enableFireRush(false);
    setGravity(Cfg::downGravity);
}

engine::Routine Player::onStruck() {
    co_await engine::Wait(kStruckSeconds);
    playAnim("Die");
}

engine::Routine Player::onEndShow() {
    co_await engine::Wait(4.0);
    // Cleared before the screen opens, so the slot reads as free for the next death.
    endCoroutine = {};
    if (RunScreens* const screens = screensOf(Singleton<GameMng>::Ins())) screens->showEnd();
}

// Takes the name by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle after the wait.
engine::Routine Player::onTutorial(std::string tutorial) {
    if (tutorial.empty() || isDie) co_return;
    co_await engine::Wait(0.5);
    stopPlayerRoutine();
    // Tested again because the runner may have died during the half second.
    if (isDie) co_return;
    // Any other tutorial value opens no hint.
    if (tutorial != "jump" && tutorial != "rush" && tutorial != "hold") co_return;
    if (RunScreens* const screens = screensOf(Singleton<GameMng>::Ins())) screens->showTutorial(tutorial);
}

void Player::closeTutorial() {
    if (RunScreens* const screens = screensOf(Singleton<GameMng>::Ins())) screens->hideTutorial();
}
