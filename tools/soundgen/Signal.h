#pragma once

// A mono clip being built: samples as doubles in roughly [-1, 1], and the tools to finish it.

#include <cstddef>
#include <vector>

namespace soundgen {

struct Signal {
    Signal(int rate, double seconds);

    int sampleRate;
    std::vector<double> samples;

    std::size_t size() const { return samples.size(); }
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
    double timeAt(std::size_t i) const { return static_cast<double>(i) / sampleRate; }
    std::size_t indexAt(double seconds) const;

    // Adds `other` (same rate) starting at `atSeconds`, scaled by `gain`; the part past the end is dropped.
    void mix(const Signal& other, double atSeconds, double gain = 1.0);
};

double peakOf(const Signal& s);

// Loudest root-mean-square level over 50 ms windows: how loud the clip sounds at its strongest.
double loudestWindowRms(const Signal& s);

// Short linear fades at both ends so the clip starts and stops without a click.
void fadeEnds(Signal& s, double inSeconds, double outSeconds);

// Removes the DC offset and rumble below ~20 Hz.
void removeRumble(Signal& s);

double rmsOf(const Signal& s);

// How a clip's loudness is judged: by its loudest moment (short effects) or on average (music).
enum class Loudness { LoudestWindow, Average };

// Scales to the target loudness (dBFS), never above the peak ceiling (dBFS).
void normalise(Signal& s, double loudnessDb, double peakCeilingDb, Loudness measure = Loudness::LoudestWindow);

// Folds everything past `loopSamples` back onto the start, so notes ringing over the loop point
// carry on into the next pass: the clip then loops without a seam.
void foldLoop(Signal& s, std::size_t loopSamples);

}  // namespace soundgen
