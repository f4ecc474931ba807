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
#include "ui/UIIntro.h"
#include "ui/UISplash.h"

namespace {

constexpr int kGroundLook = 30;   // frames of plain running the bot looks ahead
constexpr int kPlanLook = 150;    // frames a jump plan is followed to its landing
constexpr int kRunOn = 6;         // frames of safe running after a landing
constexpr int kLastMoment = 2;    // frames before the edge when any plan will do

/// Every plan a tap-and-hold can make from the ground, simplest first.
std::vector<std::vector<BotInput>> groundPlans() {
    std::vector<std::vector<BotInput>> plans;
    plans.push_back({{0, BotInput::jump}});
    for (int second = 10; second <= 40; second += 3) plans.push_back({{0, BotInput::jump}, {second, BotInput::jump}});
    for (int second = 12; second <= 40; second += 4)
        plans.push_back({{0, BotInput::jump}, {second, BotInput::jump}, {second + 1, BotInput::hold}});
    plans.push_back({{0, BotInput::jump}, {1, BotInput::hold}});
    return plans;
}

/// From the air: keep falling, hold, or spend the last jump now (with or without a hold).
std::vector<std::vector<BotInput>> airPlans(bool jumpLeft) {
    std::vector<std::vector<BotInput>> plans;
    plans.push_back({{0, BotInput::hold}});
    if (jumpLeft) {
        plans.push_back({{0, BotInput::jump}});
        plans.push_back({{0, BotInput::jump}, {1, BotInput::hold}});
    }
    return plans;
}

}  // namespace

void AutoPlay::Update() {
    GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || pressScreens()) return;
    if (manager->getGameState() == GameState::none) {
        if (restartPending_) {
            restartPending_ = false;
            startRun(*manager);
        }
        return;
    }
    if (manager->getGameState() != GameState::play || manager->IsStuck()) return;
    Player* const runner = manager->getPlayer();
    if (!runner) return;
    if (runner->IsDie()) {
        // The end screen's restart: give every run object back, then a new run.
        if (++deadFrames_ >= kRestartFrames) {
            deadFrames_ = 0;
            restartPending_ = true;
            Eventon<GameState>::Trigger(GameState::reset);
        }
        return;
    }
    play(*runner);
}

void AutoPlay::startRun(GameMng& manager) {
    plan_.clear();
    holding_ = false;
    manager.startGame();
}

bool AutoPlay::pressScreens() {
    if (UISplash* const splash = UISplash::Instance()) {
        if (engine::ui::Button* const next = splash->btnNext.get(); next && next->gameObject().activeInHierarchy())
            next->click();
        return true;
    }
    if (UIIntro* const intro = UIIntro::Instance()) {
        // The start button sits in the panel that hides once the count-down runs.
        const engine::GameObject* const panel = intro->container.get();
        engine::ui::Button* const start = intro->btnStart.get();
        if (start && (!panel || panel->activeInHierarchy())) start->click();
        return true;
    }
    return false;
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

void AutoPlay::play(Player& runner) {
    engine::PhysicsWorld* const world = engine::PhysicsWorld::current();
    if (!world || runner.IsRush()) return;
    const RunSim sim(*world);
    RunnerPose pose = readPose(runner);
    float top = 0.0f;
    const bool onGround = std::abs(pose.vy) < 0.5f && sim.groundBetween(pose.feet.x, pose.feet.y + 0.05f, pose.feet.y - 0.1f, top);
    pose.grounded = onGround;
    if (onGround) {
        holding_ = false;
        pose.holding = false;
        plan_.clear();
        if (tryRush(runner, pose, sim)) return;
        const SimOutcome straight = sim.simulate(pose, {}, kGroundLook, kRunOn);
        if (straight.safe && straight.leaveFrame < 0) return;
        if (straight.safe && straight.landFrame >= 0) return;  // a step down that lands well
        const bool lastMoment = (straight.leaveFrame >= 0 && straight.leaveFrame <= kLastMoment) ||
                                (straight.failFrame >= 0 && straight.failFrame <= kLastMoment + 1);
        for (const auto& plan : groundPlans()) {
            const bool single = plan.size() == 1;
            if (!single && !lastMoment) break;  // wait: a later jump may clear it alone
            if (sim.simulate(pose, plan, kPlanLook, kRunOn).safe) return press(runner, plan);
        }
        return;
    }
    // In the air: follow the plan while it still lands well, else find another.
    const bool jumpLeft = runner.getJump() < 2;
    if (sim.simulate(pose, plan_, kPlanLook, kRunOn).safe) return press(runner, plan_);
    const SimOutcome drift = sim.simulate(pose, {}, kPlanLook, kRunOn);
    for (const auto& plan : airPlans(jumpLeft)) {
        const bool jumps = plan.front().kind == BotInput::jump;
        // A second jump spent late carries further: wait while falling on is not yet fatal.
        if (jumps && drift.failFrame > 12) continue;
        if (sim.simulate(pose, plan, kPlanLook, kRunOn).safe) return press(runner, plan);
    }
}

bool AutoPlay::tryRush(Player& runner, const RunnerPose& pose, const RunSim& sim) {
    if (runner.getPower() < Cfg::maxPower) return false;
    // The rush carries the runner 0.6 a frame for 0.4 s at its height; it must come down on ground.
    const float reach = Cfg::rushSpeed * (Cfg::rushDuration * 60.0f + 2.0f);
    RunnerPose after = pose;
    after.feet.x += reach;
    after.grounded = false;
    after.vy = 0.0f;
    float top = 0.0f;
    if (!sim.groundBetween(after.feet.x, pose.feet.y + 0.3f, pose.feet.y - 0.3f, top)) return false;
    if (!sim.simulate(after, {}, kGroundLook, kRunOn).safe) return false;
    runner.setPlayerState(PlayerState::rush);
    return runner.IsRush();
}

void AutoPlay::press(Player& runner, const std::vector<BotInput>& plan) {
    std::vector<BotInput> rest;
    for (const BotInput& input : plan) {
        if (input.frame > 0) {
            rest.push_back({input.frame - 1, input.kind});
            continue;
        }
        if (input.kind == BotInput::jump) {
            runner.setPlayerState(PlayerState::jump);
            holding_ = false;
        } else {
            const engine::Rigidbody2D* body = runner.body.get();
            if (body && body->velocity().y < 0.0f) {
                runner.holdJump(true);
                holding_ = true;
            } else {
                rest.push_back({0, BotInput::hold});  // a hold waits for the fall
            }
        }
    }
    plan_ = std::move(rest);
}
