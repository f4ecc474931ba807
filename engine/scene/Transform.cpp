#include "engine/scene/Transform.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

/// x' = a x + c y + tx, y' = b x + d y + ty, z' = sz z + tz.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }

    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        r.sz = sz * o.sz;
        r.tz = sz * o.tz + tz;
        return r;
    }

    Vec3 applyInverse(Vec3 p) const {
        const float det = a * d - b * c;
        if (det == 0.0f || sz == 0.0f) return {0, 0, 0};
        const float x = p.x - tx;
        const float y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, (p.z - tz) / sz};
    }
};

Affine localAffine(Vec3 position, float degrees, Vec3 scale) {
    // Most objects are not rotated: spare them the trigonometry.
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = degrees == 0.0f ? 1.0f : std::cos(radians);
    const float sn = degrees == 0.0f ? 0.0f : std::sin(radians);
    Affine m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.sz = scale.z;
    m.tz = position.z;
    return m;
}

Affine worldAffine(const Transform* t) {
    Affine m;
    for (; t; t = t->parent()) m = localAffine(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

float safeDivide(float value, float by) { return by == 0.0f ? value : value / by; }

// Re-parenting changes which chain a transform sums over: it renews every world version.
std::atomic<std::uint64_t> reparentEpoch{0};
std::atomic<std::uint64_t> changes{0};

}  // namespace

const std::shared_ptr<Life>& Transform::life() const { return owner_.life(); }

Vec3 Transform::position() const {
    const Transform* const p = parent();
    if (!p) return localPosition_;
    // Unrotated, unscaled chains (most of the scene) are plain sums of offsets.
    Vec3 sum = localPosition_;
    for (const Transform* t = p; t; t = t->parent()) {
        if (t->localRotation_ != 0.0f || t->localScale_ != Vec3{1.0f, 1.0f, 1.0f}) return worldAffine(p).apply(localPosition_);
        sum += t->localPosition_;
    }
    return sum;
}

void Transform::setPosition(Vec3 world) {
    setPositionInBatch(world);
    noteChange();
}

void Transform::setPositionInBatch(Vec3 world) {
    const Transform* const p = parent();
    localPosition_ = p ? worldAffine(p).applyInverse(world) : world;
    ++version_;
}

void Transform::moveTowardsInBatch(Vec3 target, float maxStep) {
    // The chain, nearest ancestor first; a deeper one than this takes the general path.
    constexpr int kMaxDepth = 8;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    bool plain = true;  // no ancestor rotated or scaled: the world position is a sum of offsets
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (depth == kMaxDepth) {
            setPositionInBatch(moveTowards(position(), target, maxStep));
            return;
        }
        chain[depth++] = t;
        plain = plain && t->localRotation_ == 0.0f && t->localScale_ == Vec3{1.0f, 1.0f, 1.0f};
    }
    ++version_;
    if (depth == 0) {
        localPosition_ = moveTowards(localPosition_, target, maxStep);
        return;
    }
    if (plain) {
        // worldAffine() of such a chain keeps a = d = 1 and b = c = 0 all the way: only its
        // offsets are left to work out, with the same terms (a zero times a coordinate can
        // still turn a sign of zero), and applyInverse() divides by a determinant of 1.
        Vec3 offset{};
        Vec3 from = localPosition_;
        for (int i = 0; i < depth; ++i) {
            const Vec3 p = chain[i]->localPosition_;
            offset = {(offset.x + -0.0f * offset.y) + p.x, (0.0f * offset.x + offset.y) + p.y, offset.z + p.z};
            from += p;
        }
        const Vec3 to = moveTowards(from, target, maxStep);
        const float x = to.x - offset.x;
        const float y = to.y - offset.y;
        localPosition_ = {x - 0.0f * y, -0.0f * x + y, to.z - offset.z};
        return;
    }
    // The same operations in the same order as position() and worldAffine().
    Affine world;
    for (int i = 0; i < depth; ++i) {
        const Transform& t = *chain[i];
        world = localAffine(t.localPosition_, t.localRotation_, t.localScale_) * world;
    }
    localPosition_ = world.applyInverse(moveTowards(world.apply(localPosition_), target, maxStep));
}

std::uint64_t Transform::changeCount() { return changes.load(std::memory_order_relaxed); }

void Transform::noteChange() { changes.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t Transform::worldVersion() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->parent()) sum += t->version_;
    return sum + reparentEpoch.load(std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull;
}

float Transform::rotation() const {
    float sum = 0.0f;
    for (const Transform* t = this; t; t = t->parent()) sum += t->localRotation_;
    return sum;
}

void Transform::setRotation(float worldDegrees) {
    const Transform* const p = parent();
    localRotation_ = worldDegrees - (p ? p->rotation() : 0.0f);
    ++version_;
    noteChange();
}

Vec3 Transform::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Transform* t = this; t; t = t->parent()) {
        s.x *= t->localScale_.x;
        s.y *= t->localScale_.y;
        s.z *= t->localScale_.z;
    }
    return s;
}

Vec3 Transform::transformPoint(Vec3 local) const { return worldAffine(this).apply(local); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return worldAffine(this).applyInverse(world); }

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    const Vec3 worldPosition = position();
    const float worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    if (!owner_.reparent(newParent ? &newParent->gameObject() : nullptr)) return;
    reparentEpoch.fetch_add(1, std::memory_order_relaxed);
    ++version_;
    noteChange();
    if (worldPositionStays) {
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)};
        setRotation(worldRotation);
        setPosition(worldPosition);
    }
    owner_.refreshActive();
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform& Transform::child(int index) const { return owner_.children().at(static_cast<size_t>(index))->transform(); }

}  // namespace engine
