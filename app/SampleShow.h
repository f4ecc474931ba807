#pragma once

#include <random>
#include <vector>

#include "engine/scene/Behaviour.h"

class Pool;

/// A small scene of pooled templates shown until the run is laid: a ground, an animated sun,
/// and balls that fall, bounce and go back to the pool when they leave the screen.
class SampleShow : public engine::Behaviour {
public:
    explicit SampleShow(unsigned seed) : random_(seed) {}

protected:
    void Start() override;
    void Update() override;

private:
    std::mt19937 random_;
    std::vector<engine::Ref<engine::GameObject>> balls_;
    int framesToNextBall_ = 0;
};
