/*
 * Handles time-to-index conversion, mixing, level measurement and the finishing steps, which
 * rewrite the samples in place. normalise weighs one of two loudness measures against the peak.
 * Fades and mixing change the levels it measures, so the order of these calls affects the result.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

#include "DetMath.h"
#include "Filter.h"

namespace soundgen {

Signal::Signal(int rate, double seconds)
    : sampleRate(rate), samples(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}

std::size_t Signal::indexAt(double t) const {
    // Rounding keeps a time computed as index / rate on its own sample, where truncation could
    // land one lower. Negative times become 0, but the result may lie past the end, so callers
    // check it.
    return static_cast<std::size_t>(std::lround(std::max(t, 0.0) * sampleRate));
}

void Signal::mix(const Signal& other, double atSeconds, double gain) {
    const std::size_t start = indexAt(atSeconds);
    for (std::size_t i = 0; i < other.size() && start + i < size(); ++i)
        samples[start + i] += gain * other.samples[i];
}

double peakOf(const Signal& s) {
    double peak = 0.0;
    for (const double v : s.samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

double loudestWindowRms(const Signal& s) {
    const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(s.sampleRate / 20));
    const std::size_t hop = std::max<std::size_t>(1, window / 4);
    double loudest = 0.0;
    for (std::size_t start = 0; start < s.size(); start += hop) {
        const std::size_t end = std::min(s.size(), start + window);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) sum += s.samples[i] * s.samples[i];
        // Dividing by the full window counts missing samples as silence: a 25 ms clip of constant
        // 1.0 measures about 0.71, not 1.
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
        if (end == s.size()) break;
    }
    return loudest;
}

void fadeEnds(Signal& s, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(s.size(), s.indexAt(inSeconds));
    const std::size_t out = std::min(s.size(), s.indexAt(outSeconds));
    // A zero-length fade skips its loop, so nothing is divided by zero.
    for (std::size_t i = 0; i < in; ++i) s.samples[i] *= static_cast<double>(i) / in;
    for (std::size_t i = 0; i < out; ++i) s.samples[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

void removeRumble(Signal& s) {
    HighPass dc(20.0, s.sampleRate);
    for (double& v : s.samples) v = dc.process(v);
}

double rmsOf(const Signal& s) {
    if (s.samples.empty()) return 0.0;
    double sum = 0.0;
    for (const double v : s.samples) sum += v * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

void normalise(Signal& s, double loudnessDb, double peakCeilingDb, Loudness measure) {
    const double loudness = measure == Loudness::Average ? rmsOf(s) : loudestWindowRms(s);
    const double peak = peakOf(s);
    if (loudness <= 0.0 || peak <= 0.0) return;
    // The smaller gain wins: if loudness asks for 2.0 and the peak allows 1.8, then 1.8 is used.
    const double gain = std::min(dbToGain(loudnessDb) / loudness, dbToGain(peakCeilingDb) / peak);
    for (double& v : s.samples) v *= gain;
}

void foldLoop(Signal& s, std::size_t loopSamples) {
    if (loopSamples == 0 || loopSamples >= s.size()) return;
    // The modulo lets a tail longer than the loop wrap more than once: with a loop of 100, sample
    // 205 is added to sample 5.
    for (std::size_t i = loopSamples; i < s.size(); ++i) s.samples[i % loopSamples] += s.samples[i];
    s.samples.resize(loopSamples);
}

}  // namespace soundgen
