#pragma once

#include "core/Eventon.h"
#include "core/Events.h"

/// Gives a pooled object back to the pool (every run object goes back this way).
inline void giveBack(engine::Transform& transform) {
    Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{engine::Ref<engine::Transform>(transform)});
}
