#pragma once

#include <string>

#include "core/Events.h"
#include "engine/scene/Behaviour.h"

/// Added by the pool to every copy it makes: remembers where the copy belongs and puts it
/// away when its transform is published on PoolMemberOnReturn.
class PoolMember : public engine::Behaviour {
public:
    void Init(engine::Transform* owner, engine::Vec3 scale, std::string name);
    const std::string& GetName() const { return name; }
    /// Restores the template's scale, moves the copy back under the pool, deactivates it.
    void OnReturn();
    void OnPoolMemberOnReturn(PoolMemberOnReturn param);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Transform> owner;
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
    std::string name;
};
