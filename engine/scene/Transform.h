#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Vec.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

/// Position, rotation (degrees about z) and scale of a scene object, relative to its parent.
/// Part of its GameObject; a Ref<Transform> lives as long as the object does.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    const std::shared_ptr<Life>& life() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++version_;
        noteChange();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        ++version_;
        noteChange();
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        ++version_;
        noteChange();
    }

    Vec3 position() const;
    void setPosition(Vec3 world);
    /// setPosition without counting the change process-wide: a batch that moves many
    /// transforms at once calls noteChange() once when it is done.
    void setPositionInBatch(Vec3 world);
    /// setPositionInBatch(moveTowards(position(), target, maxStep)), bit for bit, walking the
    /// parent chain once instead of three times.
    void moveTowardsInBatch(Vec3 target, float maxStep);
    float rotation() const;
    void setRotation(float worldDegrees);
    /// World scale, the product of the scales up the parent chain.
    Vec3 lossyScale() const;
    void translate(Vec3 delta) { setPosition(position() + delta); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    /// Changes whenever this transform's world placement may have changed: a change to it or
    /// to any ancestor, or any re-parenting anywhere. Lets callers skip recomputing poses.
    std::uint64_t worldVersion() const;
    /// Counts every change to any transform (and to any object's layer) in the process, so that
    /// a reader can tell at a glance that nothing has moved since it last looked.
    static std::uint64_t changeCount();
    static void noteChange();

    Transform* parent() const { return parent_; }
    /// Moves the object under `parent` (nullptr: to the scene's root). With `worldPositionStays`
    /// the object keeps its world position, rotation and scale.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& child(int index) const;

private:
    friend class GameObject;  // keeps parent_ in step with its own parent link

    GameObject& owner_;
    // The parent object's transform, kept here so that a walk up the chain reads no GameObject.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{};
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    float localRotation_ = 0.0f;
    std::uint64_t version_ = 0;
};

}  // namespace engine
