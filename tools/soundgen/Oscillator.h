#pragma once

// Waveforms on a phase counted in cycles. Square and saw are band-limited with polyBLEP
// so that high notes do not fold back as hiss.

#include <cmath>

#include "DetMath.h"

namespace soundgen {

// Phase accumulator: advance by one sample at a (possibly changing) frequency.
class Phase {
public:
    explicit Phase(double start = 0.0) : cycles_(start) {}

    // Returns the phase before the step, in [0, 1).
    double step(double frequencyHz, double sampleRate) {
        const double now = cycles_;
        increment_ = frequencyHz / sampleRate;
        cycles_ += increment_;
        cycles_ -= std::floor(cycles_);
        return now;
    }
    double increment() const { return increment_; }

private:
    double cycles_;
    double increment_ = 0.0;
};

// Correction around a step of the naive waveform at t = 0 (t in cycles, dt = cycles per sample).
inline double polyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

inline double sineWave(double phase) { return sineCycles(phase); }

inline double triangleWave(double phase) {
    return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
}

inline double sawWave(double phase, double dt) {
    return 2.0 * phase - 1.0 - polyBlep(phase, dt);
}

// Pulse with the given duty (share of the cycle spent high), centred on zero.
inline double squareWave(double phase, double dt, double duty = 0.5) {
    double v = phase < duty ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double fall = phase - duty;
    if (fall < 0.0) fall += 1.0;
    v -= polyBlep(fall, dt);
    return v - (2.0 * duty - 1.0);  // remove the DC of an uneven duty
}

// Gentle saturation, odd and bounded to (-1, 1).
inline double softClip(double x) { return x / (1.0 + std::fabs(x)); }

}  // namespace soundgen
