#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// A set of physics layers, one bit per layer (bit n = layer n).
using LayerMask = std::uint32_t;

inline constexpr int kPhysicsLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

/// The mask of one layer; layers outside 0..31 give an empty mask.
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < kPhysicsLayerCount ? LayerMask{1} << layer : LayerMask{0};
}

/// Which layers collide with which. Symmetric; every pair collides until told otherwise.
/// Applies to contacts and triggers alike.
class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(kAllLayers); }

    /// Layers outside 0..31 collide with nothing.
    bool collides(int a, int b) const { return (maskOf(a) & layerBit(b)) != 0; }

    void set(int a, int b, bool collide) {
        if (layerBit(a) == 0 || layerBit(b) == 0) return;
        setBit(a, b, collide);
        setBit(b, a, collide);
    }

    /// The layers that `layer` collides with.
    LayerMask maskOf(int layer) const { return layerBit(layer) ? rows_[static_cast<std::size_t>(layer)] : 0; }

private:
    void setBit(int row, int column, bool on) {
        LayerMask& mask = rows_[static_cast<std::size_t>(row)];
        mask = on ? (mask | layerBit(column)) : (mask & ~layerBit(column));
    }

    std::array<LayerMask, kPhysicsLayerCount> rows_{};
};

}  // namespace engine
