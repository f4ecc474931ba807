#pragma once

// A headless engine with a settings store of its own, a game manager (records only: no
// course, no screens) and a local clock the test sets.

#include <gtest/gtest.h>

#include "../io/StoreFixture.h"
#include "engine/loop/Engine.h"
#include "engine/platform/LocalTime.h"
#include "game/GameMng.h"

struct MetaFixture : StoreFixture {
    engine::Engine engine;
    engine::DateTime now{2026, 12, 24, 10, 0, 0};
    GameMng* manager = nullptr;

    MetaFixture() {
        engine::LocalTime::setSource([this] { return now; });
        manager = &engine.scene().createObject("game").addComponent<GameMng>();
        engine.step();  // the manager reads its records on its first frame
    }
    ~MetaFixture() override { engine::LocalTime::setSource({}); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
};
