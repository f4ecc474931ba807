/*
 * Fills a scene with pool members and keeps balls falling through it. Start places two fixed
 * members once; after that each update first clears the list of balls and then counts down to the
 * next one. A ball at or below y -7 is handed back by triggering a PoolMemberOnReturn event, and
 * its reference is dropped.
 */
#include "app/SampleShow.h"

#include "core/Eventon.h"
#include "core/Events.h"
#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "services/Pool.h"

void SampleShow::Start() {
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return;
    pool->GetMember({0.0f, -4.5f, 0.0f}, "ground", true);
    pool->GetMember({6.5f, 3.2f, 0.0f}, "sun", true);
}

void SampleShow::Update() {
    std::erase_if(balls_, [](const engine::Ref<engine::GameObject>& ball) {
        engine::GameObject* const object = ball.get();
        // A ball that is gone or was deactivated elsewhere is only forgotten, with no return
        // event.
        if (!object || !object->activeInHierarchy()) return true;
        if (object->transform().position().y > -7.0f) return false;
        Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{engine::Ref<engine::Transform>(object->transform())});
        return true;
    });
    // The counter starts at 0, so the first update already asks for a ball; the next follow on
    // updates 31, 61 and so on.
    if (--framesToNextBall_ > 0) return;
    framesToNextBall_ = 30;
    Pool* const pool = Singleton<Pool>::Ins();
    if (!pool) return;
    std::uniform_real_distribution<float> x(-8.5f, 4.0f);
    if (engine::GameObject* const ball = pool->GetMember({x(random_), 6.0f, 0.0f}, "ball", true)) balls_.emplace_back(*ball);
}
