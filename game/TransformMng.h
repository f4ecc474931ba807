#pragma once

#include <unordered_map>
#include <vector>

#include "core/Bhv.h"
#include "core/Events.h"
#include "engine/math/Vec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

/// One entry of the batch mover: the moved object, its target point (world space) and its
/// largest step per frame.
struct Transporter {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 direction{};
    float speed = 0.0f;
};

/// The batch mover: every frame each entry moves towards its target point by at most its
/// speed, all in one parallel job. Reached through Singleton<TransformMng>.
class TransformMng : public Bhv {
public:
    void Add(Transporter transporter);
    void Remove(const engine::Transform* transform);
    void SetDirection(const engine::Transform* transform, engine::Vec3 direction);
    void SetSpeed(const engine::Transform* transform, float speed);
    engine::Vec3 GetDirection(const engine::Transform* transform) const;
    float GetSpeed(const engine::Transform* transform) const;
    std::size_t count() const { return transporters.size(); }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { Move(); }
    void Disable() override;

private:
    struct ContainResult {
        int index = 0;
        bool isContain = false;
    };

    void onPoolMemberReturn(PoolMemberOnReturn event);
    ContainResult GetContainResult(const engine::Transform* transform) const;
    void Move();

    /// Points each live transform at its entry again, once entries have moved.
    void reindex() const;

    std::vector<Transporter> transporters;
    // The entry of each transform (a destroyed one's entry may still hold its address, which a
    // newer transform can then have: that one's entry is the later, and the one kept here);
    // rebuilt after a removal moves entries.
    mutable std::unordered_map<const engine::Transform*, std::size_t> slots;
    mutable bool slotsStale = false;
    // Move's job arrays: the live entries of this frame.
    std::vector<engine::Transform*> moved;
    std::vector<engine::Vec3> directions;
    std::vector<float> speeds;
};
