#include "game/bot/AutoPlay.h"

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "core/States.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "game/Player.h"
#include "meta/bot/RewardBot.h"
#include "meta/bot/ShopBot.h"
#include "engine/core/Random.h"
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
/// and a glide (the HUD glides only once two jumps are made).
std::vector<std::vector<BotInput>> groundPlans() {
    std::vector<std::vector<BotInput>> plans;
    plans.push_back({{0, BotInput::jump}});
    for (int second = 10; second <= 40; second += 3) plans.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
    for (int second = 12; second <= 40; second += 4)
        plans.push_back({{0, BotInput::jump}, {second, BotInput::jump}, {second + 1, BotInput::hold}});
    return plans;
}

/// From the air, with `jumps` made: spend what is left of the two jumps (a second one a little
/// later, or a glide after the last), or glide.
std::vector<std::vector<BotInput>> airPlans(int jumps) {
    if (jumps >= 2) return {{{0, BotInput::hold}}};
    std::vector<std::vector<BotInput>> plans{{{0, BotInput::jump}}};
    if (jumps == 1) {
        plans.push_back({{0, BotInput::jump}, {1, BotInput::hold}});
        return plans;
    }
    for (int second = 10; second <= 40; second += 6) plans.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
    return plans;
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
    return static_cast<float>(engine::Random::range(0, kScale)) >= skill * static_cast<float>(kScale);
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
        for (const auto& plan : groundPlans()) {
            const bool single = plan.size() == 1;
            if (!single && !lastMoment) break;  // wait: a later jump may clear it alone
            if (sim.simulate(pose, plan, kPlanLook, kRunOn).safe) return press(runner, hud, plan);
        }
        // Against a step's wall every plan fails at once in the simulation, which moves the
        // runner into the wall; in the game the wall holds it back while it rises: jump.
        if (sim.wallAt({pose.feet.x + pose.speed, pose.feet.y})) return press(runner, hud, {{0, BotInput::jump}});
        return;
    }
    // In the air: follow the plan while it still lands well, else find another.
    const int jumps = runner.getJump();
    // A jump pad may have spent a jump the plan meant to make: the HUD would glide instead.
    if (tapsCanMake(plan_, jumps) && sim.simulate(pose, plan_, kPlanLook, kRunOn).safe)
        return press(runner, hud, plan_);
    const SimOutcome drift = sim.simulate(pose, {}, kPlanLook, kRunOn);
    for (const auto& plan : airPlans(jumps)) {
        const bool jumps = plan.front().kind == BotInput::jump;
        // A second jump spent late carries further: wait while falling on is not yet fatal.
        if (jumps && drift.failFrame > 12) continue;
        if (sim.simulate(pose, plan, kPlanLook, kRunOn).safe) return press(runner, hud, plan);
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
