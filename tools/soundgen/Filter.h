/*
 * Shapes a stream one sample at a time. Each filter carries its state between calls to process(),
 * so samples must arrive in order and each sound needs a filter object of its own. The high-pass
 * is whatever the low-pass leaves out, so the two split a signal between them.
 */
#pragma once

// Small filters. Cutoffs may change every sample (for sweeps).

#include <algorithm>

#include "DetMath.h"

namespace soundgen {

class LowPass {
public:
    LowPass(double cutoffHz, double sampleRate) : sampleRate_(sampleRate) { setCutoff(cutoffHz); }

    void setCutoff(double cutoffHz) {
        const double fc = std::clamp(cutoffHz, 1.0, sampleRate_ * 0.49);
        // The coefficient stays between 0 and 1, so each step closes part of the gap to the input
        // and cannot overshoot it.
        coefficient_ = 1.0 - expDet(-2.0 * kPi * fc / sampleRate_);
    }
    double process(double x) {
        state_ += coefficient_ * (x - state_);
        return state_;
    }

private:
    double sampleRate_;
    double coefficient_ = 1.0;
    double state_ = 0.0;
};

class HighPass {
public:
    HighPass(double cutoffHz, double sampleRate) : low_(cutoffHz, sampleRate) {}

    void setCutoff(double cutoffHz) { low_.setCutoff(cutoffHz); }
    double process(double x) { return x - low_.process(x); }

private:
    LowPass low_;
};

// Two-pole state-variable filter, for resonant band-pass shapes (vowels, crowd, wood).
class BandPass {
public:
    BandPass(double centreHz, double q, double sampleRate) : sampleRate_(sampleRate) {
        set(centreHz, q);
    }

    void set(double centreHz, double q) {
        const double fc = std::clamp(centreHz, 1.0, sampleRate_ / 6.0);  // stable range
        frequency_ = 2.0 * sineCycles(fc / sampleRate_ * 0.5);
        damping_ = 1.0 / std::max(q, 0.5);
    }
    double process(double x) {
        // Order matters: low_ moves first, using the previous band value, and the high part is
        // then taken from the new low_.
        low_ += frequency_ * band_;
        const double high = x - low_ - damping_ * band_;
        band_ += frequency_ * high;
        return band_;
    }

private:
    double sampleRate_;
    double frequency_ = 0.0;
    double damping_ = 1.0;
    double low_ = 0.0;
    double band_ = 0.0;
};

}  // namespace soundgen
