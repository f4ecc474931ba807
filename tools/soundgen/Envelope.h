#pragma once

// Amplitude shapes over time in seconds.

#include <algorithm>

#include "DetMath.h"

namespace soundgen {

// Attack, decay to the sustain level while the gate is held, then release.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;

    double levelWhileHeld(double t) const {
        if (t < attack) return t / attack;
        const double d = t - attack;
        if (d < decay) return 1.0 + (sustain - 1.0) * (d / decay);
        return sustain;
    }

    // Level at time t for a note whose gate is open for `gate` seconds.
    double level(double t, double gate) const {
        if (t < 0.0) return 0.0;
        if (t < gate) return levelWhileHeld(t);
        const double r = t - gate;
        if (r >= release) return 0.0;
        return levelWhileHeld(gate) * (1.0 - r / release);
    }

    double length(double gate) const { return gate + release; }
};

// Linear rise over `attack`, then exponential fall with time constant `tau`.
inline double percussive(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return expDet(-(t - attack) / tau);
}

// Linear ramp from a to b as t goes from t0 to t1, held outside.
inline double ramp(double t, double t0, double t1, double a, double b) {
    if (t <= t0) return a;
    if (t >= t1) return b;
    return a + (b - a) * (t - t0) / (t1 - t0);
}

// Exponential glide from a to b (both positive), a musical sweep for pitches and cutoffs.
inline double glide(double t, double t0, double t1, double a, double b) {
    const double x = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
    return a * exp2Det(x * (log2Det(b) - log2Det(a)));
}

}  // namespace soundgen
