/*
 * Checks that a run spends one held vehicle at its start and that riding it shields the runner for
 * ten seconds. The fixture writes a ride and a deadly spike as prefabs, gives the manager two
 * vehicle kinds and a set of units, then starts the run and lets the runner hover. Tests read the
 * units left from the manager and the shield from the runner, and drop a spike on the runner to
 * see whether the shield holds.
 */
#include "RunFixture.h"

#include "meta/model/LimitEquipCfg.h"

namespace {

using run_test::RunFixture;

/// A run whose player holds vehicles: the ride is named as a shield and lasts 10 seconds.
struct VehicleRide : RunFixture {
    VehicleRide() {
        write("ride_board", R"({"name": "shield_board", "components": [{"type": "Fx", "duration": 10}],
            "children": [{"name": "look", "components": [{"type": "SpriteRenderer", "order": 8}]}]})");
        write("spike", R"({"layer": 7, "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": true}]})");
    }
    // The manager exists only after build, and startGame is what spends a unit, so the vehicle
    // list and the held units have to be set between the two.
    void startWith(std::vector<std::int32_t> held) {
        build();
        auto vehicles = std::make_shared<LimitEquipCfg>();
        // The position in this list is the index used in the held units. Both kinds share one
        // prefab, so the ride is the same whichever is spent.
        vehicles->limitEquips = {LimitEquipBase{"A", nullptr, 3, 10, "ride_board"},
                                 LimitEquipBase{"B", nullptr, 0, 20, "ride_board"}};
        manager->cfg.vehicleCfg = vehicles;
        manager->addVehicle(LimitData{std::move(held)}, false);
        run();
    }
    void run() {
        manager->startGame();
        frames(13);
        Player& p = *runner();
        p.body->setGravityScale(0.0f);  // hover: no ground here
        p.body->setVelocity({0.0f, 0.0f});
        Eventon<GameState>::Trigger(GameState::play);
    }
    // One frame passes between the reset and the next start. The hover is set up again by run.
    void restart() {
        Eventon<GameState>::Trigger(GameState::reset);
        frames(1);
        run();
    }
    std::vector<std::int32_t> held() const { return *manager->getVehicleData()->items; }
    // Puts a spike right on the runner and gives the contact two frames to take effect. The answer
    // is whether the runner is dead, so a true ends the usable run.
    bool deadlyKills() {
        Pool& pool = *Singleton<Pool>::Ins();
        pool.GetMember(runner()->transform().position(), "spike", true);
        frames(2);
        return runner()->IsDie();
    }
};

TEST_F(VehicleRide, AHeldVehicleIsRiddenShieldedForTenSecondsThenNot) {
    startWith({0, 2});
    EXPECT_EQ(held(), (std::vector<std::int32_t>{0, 1})) << "one unit, of the lowest index held";
    EXPECT_TRUE(runner()->isShield());
    // 590 frames, ten short of the 600 that ten seconds take.
    frames(9 * 60 + 50);
    EXPECT_TRUE(runner()->isShield()) << "still riding just before 10 seconds";
    EXPECT_FALSE(deadlyKills()) << "riding, deadly things do not kill";
    // With the 590 before and the two frames inside deadlyKills this makes 612, past the end of
    // the ride.
    frames(20);
    EXPECT_FALSE(runner()->isShield()) << "the ride is over after 10 seconds";
    EXPECT_TRUE(deadlyKills());
}

TEST_F(VehicleRide, EachRunSpendsOneUnitAndWithoutOneNothingIsRidden) {
    // The units go from 1, 1 to 0, 1 and then 0, 0, one for each start. The third start finds
    // nothing, leaves the zeros alone and gives no shield.
    startWith({1, 1});
    EXPECT_EQ(held(), (std::vector<std::int32_t>{0, 1}));
    restart();
    EXPECT_EQ(held(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(runner()->isShield());
    restart();
    EXPECT_EQ(held(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_FALSE(runner()->isShield()) << "nothing held, nothing ridden";
}

}  // namespace
