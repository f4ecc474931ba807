// A held vehicle is ridden at the start of a run.

#include "core/Singleton.h"
#include "game/GameMng.h"
#include "game/GiveBack.h"
#include "game/Player.h"
#include "meta/model/LimitEquipCfg.h"
#include "services/Pool.h"

void GameMng::rideVehicle() {
    Player* const runner = player.get();
    Pool* const pool = Singleton<Pool>::Ins();
    if (!runner || !pool || !cfg.vehicleCfg) return;
    const int index = spendVehicle();
    if (index < 0) return;
    if (protocol::ReplayStart* const start = replays_.recorder.start()) start->vehicle = index;
    const std::string name = cfg.vehicleCfg->getLimitEquip(index).ride;
    if (name.empty()) return;
    // The ride's root is named as a shield: riding shields the runner by the shield's own
    // rules, for the ride's lifetime (its Fx duration), and it goes back to the pool after.
    engine::Transform& own = runner->transform();
    if (engine::GameObject* const vehicle = pool->GetMember(own.position(), name, true)) {
        vehicle->transform().setParent(&own, true);
        vehicle->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        vehicle->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        ride = &vehicle->transform();
        ++rides_;
    }
}

void GameMng::endRide() {
    if (engine::Transform* const vehicle = ride.get(); vehicle && vehicle->gameObject().activeInHierarchy())
        giveBack(*vehicle);
    ride.reset();
}
