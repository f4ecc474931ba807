#include "bot/AutoPlay.h"

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "bot/RewardBot.h"
#include "bot/ShopBot.h"
#include "ui/UIEnd.h"
#include "ui/UIIntro.h"
#include "ui/UISplash.h"
#include "ui/screens/UITutorial.h"
#include "ui/UIPause.h"
#include "ui/UIPlay.h"

namespace {

constexpr int kGroundLook = 30;   // frames of plain running the bot looks ahead
constexpr int kPlanLook = 150;    // frames a jump plan is followed to its landing
constexpr int kRunOn = 6;         // frames of safe running after a landing
constexpr int kLastMoment = 2;    // frames before the edge when any plan will do

/// Every plan the HUD's taps can make from the ground, simplest first: one jump, two, or two
/// and a glide (the HUD glides only once two jumps are made). Made once: they never change.
const std::vector<std::vector<BotInput>>& groundPlans() {
    static const std::vector<std::vector<BotInput>> plans = [] {
        std::vector<std::vector<BotInput>> made;
        made.push_back({{0, BotInput::jump}});
        for (int second = 10; second <= 40; second += 3) made.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
        for (int second = 12; second <= 40; second += 4)
            made.push_back({{0, BotInput::jump}, {second, BotInput::jump}, {second + 1, BotInput::hold}});
        return made;
    }();
    return plans;
}

/// From the air, with `jumps` made: spend what is left of the two jumps (a second one a little
/// later, or a glide after the last), or glide.
const std::vector<std::vector<BotInput>>& airPlans(int jumps) {
    static const std::vector<std::vector<BotInput>> none = [] {
        std::vector<std::vector<BotInput>> made{{{0, BotInput::jump}}};
        for (int second = 10; second <= 40; second += 6) made.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
        return made;
    }();
    static const std::vector<std::vector<BotInput>> one{{{0, BotInput::jump}}, {{0, BotInput::jump}, {1, BotInput::hold}}};
    static const std::vector<std::vector<BotInput>> both{{{0, BotInput::hold}}};
    return jumps >= 2 ? both : jumps == 1 ? one : none;
}

/// The HUD jumps for the first two presses and glides for a later one: a plan is made of
/// taps only if its jumps come while fewer than two are made and its glides after two.
bool tapsCanMake(const std::vector<BotInput>& plan, int jumps) {
    for (const BotInput& input : plan) {
        if (input.kind == BotInput::jump && jumps++ >= 2) return false;
        if (input.kind == BotInput::hold && jumps < 2) return false;
    }
    return true;
}

}  // namespace

void AutoPlay::Update() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || pressScreens()) return;
    // After a death the end screen comes; the bot reads it a moment, then presses restart.
    if (UIEnd* const end = UIEnd::Instance()) {
        if (++endFrames_ < kReadEndFrames) return;
        endFrames_ = 0;
        plan_.clear();
        holding_ = pressed_ = false;
        if (engine::ui::Button* const restart = end->btnIntro.get()) restart->click();
        return;
    }
    endFrames_ = 0;
    if (manager->getGameState() != GameState::play || manager->IsStuck() || UIPause::Instance()) return;
    Player* const runner = manager->getPlayer();
    UIPlay* const hud = UIPlay::Instance();
    if (!runner || !hud || runner->IsDie()) return;
    if (idleFrames_ > 0) {
        --idleFrames_;
        return;
    }
    if (answerHint(*hud)) return;
    play(*runner, *hud);
}

bool AutoPlay::pressScreens() {
    if (UISplash* const splash = UISplash::Instance()) {
        if (engine::ui::Button* const next = splash->btnNext.get(); next && next->gameObject().activeInHierarchy())
            next->click();
        return true;
    }
    if (UIIntro* const intro = UIIntro::Instance()) {
        if (account && account->step()) return true;
        // The start button sits in the panel that hides once the count-down runs.
        const engine::GameObject* const panel = intro->container.get();
        engine::ui::Button* const start = intro->btnStart.get();
        // Shopping between runs comes before the start.
        if (const ShopBot* const shopper = Singleton<ShopBot>::Ins(); shopper && shopper->busy()) return true;
        if (const RewardBot* const collector = Singleton<RewardBot>::Ins(); collector && collector->busy()) return true;
        if (start && (!panel || panel->activeInHierarchy())) start->click();
        return true;
    }
    return false;
}

bool AutoPlay::answerHint(UIPlay& hud) {
    const UITutorial* const hint = UITutorial::Instance();
    if (!hint) return false;
    // A hint freezes the run until the player does what it shows: the rush on the rush
    // button, otherwise a tap on the play area.
    const engine::GameObject* const rushPanel = hint->rushPanel.get();
    if (rushPanel && rushPanel->activeInHierarchy()) {
        if (engine::ui::Button* const rush = hud.btnRush.get()) rush->click();
        return true;
    }
    if (pressed_) {
        hud.jump(false);
        pressed_ = false;
    } else {
        hud.jump(true);
        pressed_ = true;
    }
    return true;
}

bool AutoPlay::errs() const {
    if (skill >= 1.0f) return false;
    constexpr int kScale = 10000;
    // Drawn aside: the run's random stream moves as the run alone makes it, so that a replay
    // played without the bot meets the same courses.
    return static_cast<float>(engine::Random::range(0, kScale, engine::Random::Stream::aside)) >=
           skill * static_cast<float>(kScale);
}

RunnerPose AutoPlay::readPose(Player& runner) const {
    RunnerPose pose;
    const engine::Vec3 position = runner.gameObject().transform().position();
    pose.feet = {position.x, position.y};
    pose.speed = runner.getSpeed();
    if (const engine::Rigidbody2D* body = runner.body.get()) pose.vy = body->velocity().y;
    pose.holding = holding_;
    return pose;
}

void AutoPlay::play(Player& runner, UIPlay& hud) {
    if (pressed_ && !holding_) {
        hud.jump(false);  // a tap is lifted the frame after it went down
        pressed_ = false;
    }
    engine::PhysicsWorld* const world = engine::PhysicsWorld::current();
    if (!world || runner.IsRush()) return;
    const RunSim sim(*world, near_);
    RunnerPose pose = readPose(runner);
    float top = 0.0f;
    const bool onGround = std::abs(pose.vy) < 0.5f && sim.groundBetween(pose.feet.x, pose.feet.y + 0.05f, pose.feet.y - 0.1f, top);
    pose.grounded = onGround;
    if (onGround) {
        if (holding_) hud.jump(false);
        holding_ = pressed_ = false;
        pose.holding = false;
        plan_.clear();
        if (tryRush(runner, hud, pose, sim)) return;
        const SimOutcome straight = sim.simulate(pose, {}, kGroundLook, kRunOn);
        if (straight.safe && straight.leaveFrame < 0) return;
        if (straight.safe && straight.landFrame >= 0) return;  // a step down that lands well
        const bool lastMoment = (straight.leaveFrame >= 0 && straight.leaveFrame <= kLastMoment) ||
                                (straight.failFrame >= 0 && straight.failFrame <= kLastMoment + 1);
        // Every plan starts with the jump of the first: the others go on from its run.
        const std::vector<std::vector<BotInput>>& plans = groundPlans();
        if (sim.simulate(pose, plans.front(), kPlanLook, kRunOn, trace_).safe) return press(runner, hud, plans.front());
        if (lastMoment) {  // else wait: a later jump may clear it alone
            for (std::size_t i = 1; i < plans.size(); ++i)
                if (sim.simulateLike(trace_, plans[i]).safe) return press(runner, hud, plans[i]);
        }
        // Against a step's wall every plan fails at once in the simulation, which moves the
        // runner into the wall; in the game the wall holds it back while it rises: jump.
        if (sim.wallAt({pose.feet.x + pose.speed, pose.feet.y})) return press(runner, hud, {{0, BotInput::jump}});
        return;
    }
    // In the air: follow the plan while it still lands well, else find another.
    const int jumps = runner.getJump();
    // A jump pad may have spent a jump the plan meant to make: the HUD would glide instead.
    const bool makeable = tapsCanMake(plan_, jumps);
    if (makeable && sim.simulate(pose, plan_, kPlanLook, kRunOn, trace_).safe) return press(runner, hud, plan_);
    // Falling on presses nothing: the same as the plan up to its next press.
    const SimOutcome drift = makeable ? sim.simulateLike(trace_, {}) : sim.simulate(pose, {}, kPlanLook, kRunOn);
    bool traced = false;  // trace_ holds the first air plan tried; later ones go on from it
    for (const auto& plan : airPlans(jumps)) {
        const bool jumps = plan.front().kind == BotInput::jump;
        // A second jump spent late carries further: wait while falling on is not yet fatal.
        if (jumps && drift.failFrame > 12) continue;
        const SimOutcome outcome = traced ? sim.simulateLike(trace_, plan) : sim.simulate(pose, plan, kPlanLook, kRunOn, trace_);
        traced = true;
        if (outcome.safe) return press(runner, hud, plan);
    }
}

bool AutoPlay::tryRush(Player& runner, UIPlay& hud, const RunnerPose& pose, const RunSim& sim) {
    if (runner.getPower() < Cfg::maxPower) return false;
    // The rush carries the runner 0.6 a frame for 0.4 s at its height; it must come down on ground.
    const float reach = Cfg::rushSpeed * (Cfg::rushDuration * 60.0f + 2.0f);
    RunnerPose after = pose;
    after.feet.x += reach;
    after.grounded = false;
    after.vy = 0.0f;
    float top = 0.0f;
    // The rush may end a frame or two either side of the guess: ground all along that stretch.
    for (const float margin : {-1.2f, 0.0f, 0.6f})
        if (!sim.groundBetween(after.feet.x + margin, pose.feet.y + 0.3f, pose.feet.y - 0.3f, top)) return false;
    if (!sim.simulate(after, {}, kGroundLook, kRunOn).safe) return false;
    engine::ui::Button* const rush = hud.btnRush.get();
    if (!rush) return false;
    rush->click();
    return runner.IsRush();
}

void AutoPlay::press(Player& runner, UIPlay& hud, const std::vector<BotInput>& plan) {
    std::vector<BotInput> rest;
    for (const BotInput& input : plan) {
        if (input.frame > 0) {
            rest.push_back({input.frame - 1, input.kind});
            continue;
        }
        const engine::Rigidbody2D* body = runner.body.get();
        if (input.kind == BotInput::hold && !(body && body->velocity().y < 0.0f)) {
            rest.push_back({0, BotInput::hold});  // a glide waits for the fall
            continue;
        }
        if (errs()) {
            plan_.clear();
            idleFrames_ = kBlunderFrames;
            return;
        }
        hud.jump(true);
        pressed_ = true;
        holding_ = input.kind == BotInput::hold;
    }
    plan_ = std::move(rest);
}
