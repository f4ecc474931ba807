/*
 * Synthesises voices one note at a time. Each factory returns a lambda with no captures; calling
 * it for a note creates fresh phases, filters or noise, then hands addVoice a per-sample lambda
 * that uses them by reference until addVoice returns. No state passes from note to note, and
 * overlapping notes simply add up in the output. The drums ignore frequency and gate and run for a
 * fixed time. Phases and filters advance once per call, so the samples must be produced in order.
 */
#include "Instruments.h"

#include <algorithm>

#include "Envelope.h"
#include "Filter.h"
#include "Oscillator.h"
#include "Random.h"
#include "Render.h"

namespace soundgen {

Instrument beachLead() {
    return [](Signal& out, double start, double gate, double f, double velocity) {
        const Adsr env{0.012, 0.18, 0.55, 0.12};
        Phase phase;
        LowPass tone(3200.0, out.sampleRate);
        addVoice(out, start, env.length(gate), [&](double t, double) {
            const double vibrato = ramp(t, 0.2, 0.45, 0.0, 0.006) * sineCycles(t * 5.5);
            const double p = phase.step(f * (1.0 + vibrato), out.sampleRate);
            const double wave = 0.55 * squareWave(p, phase.increment(), 0.25) + 0.45 * triangleWave(p);
            return velocity * env.level(t, gate) * tone.process(wave);
        });
    };
}

Instrument bouncyBass() {
    return [](Signal& out, double start, double gate, double f, double velocity) {
        const Adsr env{0.004, 0.12, 0.45, 0.05};
        const double held = gate * 0.7;  // staccato: the bounce comes from the gaps
        Phase phase;
        LowPass tone(900.0, out.sampleRate);
        // A 0.3 s gate is held for 0.21 s and silent after 0.26 s, so repeated notes leave a 0.04
        // s gap.
        addVoice(out, start, env.length(held), [&](double t, double) {
            const double p = phase.step(f, out.sampleRate);
            const double wave = 0.8 * triangleWave(p) + 0.2 * squareWave(p, phase.increment());
            return velocity * env.level(t, held) * tone.process(wave);
        });
    };
}

Instrument offbeatStab() {
    return [](Signal& out, double start, double, double f, double velocity) {
        Phase phase;
        Phase octave;
        LowPass tone(2600.0, out.sampleRate);
        // The length is fixed whatever the gate: by 0.3 s the envelope has fallen to about
        // exp(-4.95), or 0.7 %, so little is cut off.
        addVoice(out, start, 0.3, [&](double t, double) {
            const double a = triangleWave(phase.step(f, out.sampleRate));
            const double b = sineCycles(octave.step(2.0 * f, out.sampleRate));
            return velocity * percussive(t, 0.003, 0.06) * tone.process(0.7 * a + 0.3 * b);
        });
    };
}

Instrument kickDrum() {
    return [](Signal& out, double start, double, double, double velocity) {
        Phase phase;
        addVoice(out, start, 0.35, [&](double t, double) {
            // The pitch falls by equal ratios, passing about 85 Hz at 0.045 s. It goes through the
            // phase accumulator so that the sine stays continuous while the frequency changes.
            const double f = glide(t, 0.0, 0.09, 150.0, 48.0);
            return velocity * percussive(t, 0.002, 0.11) * sineCycles(phase.step(f, out.sampleRate));
        });
    };
}

Instrument shaker() {
    return [](Signal& out, double start, double, double, double velocity) {
        // The seed depends on the start sample, so rendering again gives identical noise while
        // hits at other samples get another seed. The salt fills the low byte and separates
        // instruments that hit together.
        Random noise(seedFor(out, start, 0x5A));
        HighPass bright(6500.0, out.sampleRate);
        addVoice(out, start, 0.12, [&](double t, double) {
            return velocity * percussive(t, 0.006, 0.025) * bright.process(noise.bipolar());
        });
    };
}

Instrument clap() {
    return [](Signal& out, double start, double, double, double velocity) {
        Random noise(seedFor(out, start, 0xC1));
        BandPass body(1400.0, 1.2, out.sampleRate);
        // The later smacks stay silent until 11 and 22 ms because percussive() returns 0 for
        // negative time; the longer 55 ms fall of the last one forms the tail.
        addVoice(out, start, 0.25, [&](double t, double) {
            // Three quick smacks then the tail, the way hands never quite land together.
            const double flam = percussive(t, 0.001, 0.006) + 0.8 * percussive(t - 0.011, 0.001, 0.006) +
                                0.9 * percussive(t - 0.022, 0.001, 0.055);
            return velocity * flam * body.process(noise.bipolar());
        });
    };
}

Instrument zitherPluck() {
    return [](Signal& out, double start, double gate, double f, double velocity) {
        constexpr int kPartials = 9;
        Phase phases[kPartials];
        double amplitude[kPartials];
        double decayRate[kPartials];
        for (int k = 0; k < kPartials; ++k) {
            // The floor of 0.05 matters where the sine dips: for n = 9 it is negative, so that
            // partial gets 0.05 / 9 instead of an inverted level.
            const int n = k + 1;
            // Plucked near the bridge: strong upper partials that die away first.
            amplitude[k] = std::max(0.05, sineCycles(n * 0.12 * 0.5)) / n;
            decayRate[k] = 1.6 + 1.1 * n;
        }
        const bool ornament = gate >= 0.25;  // long notes slide up into pitch and waver
        LowPass tone(4200.0, out.sampleRate);
        Random noise(seedFor(out, start, 0x21));
        // Without the cap the note ends just as the damping ramp reaches zero. With it, for gates
        // over 1.6 s, the slowest partial is already down to about exp(-5.94), or 0.3 %.
        const double length = std::min(gate + 0.6, 2.2);
        addVoice(out, start, length, [&](double t, double) {
            double pitch = f;
            if (ornament) {
                // Starts two semitones flat and closes in exponentially: after 0.035 s about 0.74
                // of a semitone is left.
                pitch *= exp2Det(-(2.0 / 12.0) * expDet(-t / 0.035));
                pitch *= 1.0 + ramp(t, 0.25, 0.45, 0.0, 0.0045) * sineCycles(t * 5.0);
            }
            double v = 0.0;
            for (int k = 0; k < kPartials; ++k)
                v += amplitude[k] * expDet(-t * decayRate[k]) *
                     sineCycles(phases[k].step(pitch * (k + 1), out.sampleRate));
            const double pick = 0.15 * percussive(t, 0.0005, 0.004) * noise.bipolar();
            const double damp = ramp(t, gate + 0.45, gate + 0.6, 1.0, 0.0);  // finger stops the string
            return velocity * damp * std::min(1.0, t / 0.002) * tone.process(v + pick);
        });
    };
}

Instrument uprightBass() {
    return [](Signal& out, double start, double gate, double f, double velocity) {
        Phase phase;
        Phase second;
        LowPass tone(650.0, out.sampleRate);
        addVoice(out, start, gate + 0.08, [&](double t, double) {
            const double body = sineCycles(phase.step(f, out.sampleRate)) +
                                0.35 * triangleWave(second.step(2.0 * f, out.sampleRate));
            // At the end of a 0.3 s gate the pluck is still near 40 %, so this ramp takes it to
            // zero over the last 80 ms instead of cutting it short.
            const double release = ramp(t, gate, gate + 0.08, 1.0, 0.0);
            return velocity * release * percussive(t, 0.006, 0.32) * tone.process(body);
        });
    };
}

Instrument electricPiano() {
    return [](Signal& out, double start, double gate, double f, double velocity) {
        const Adsr env{0.006, 0.5, 0.35, 0.18};
        Phase phase;
        Phase tine;
        addVoice(out, start, env.length(gate), [&](double t, double) {
            const double tremolo = 1.0 + 0.12 * sineCycles(t * 4.5);
            // Time counts from the start of the note, so chord notes that start together swell
            // together, between 0.88 and 1.12.
            const double v = sineCycles(phase.step(f, out.sampleRate)) +
                             0.18 * expDet(-t / 0.08) * sineCycles(tine.step(4.0 * f, out.sampleRate));
            return velocity * tremolo * env.level(t, gate) * v;
        });
    };
}

Instrument rideCymbal() {
    return [](Signal& out, double start, double, double, double velocity) {
        // A handful of clashing square partials give the metal, high-passed noise the wash.
        static constexpr double kRatios[6] = {1.0, 1.342, 1.5873, 1.7351, 2.0612, 2.4378};
        Phase partials[6];
        Random noise(seedFor(out, start, 0x7E));
        HighPass bright(5200.0, out.sampleRate);
        addVoice(out, start, 0.6, [&](double t, double) {
            double metal = 0.0;
            for (int k = 0; k < 6; ++k) {
                Phase& p = partials[k];
                metal += squareWave(p.step(540.0 * kRatios[k], out.sampleRate), p.increment());
            }
            // The partials lie between 540 and about 1316 Hz, well below the high-pass cutoff, so
            // it is mostly their upper harmonics that come through.
            const double v = bright.process(0.12 * metal + 0.4 * noise.bipolar());
            return velocity * percussive(t, 0.002, 0.16) * v;
        });
    };
}

Instrument brushSnare() {
    return [](Signal& out, double start, double, double, double velocity) {
        Random noise(seedFor(out, start, 0xB5));
        BandPass swish(2600.0, 0.8, out.sampleRate);
        addVoice(out, start, 0.3, [&](double t, double) {
            // The 12 ms rise, against 1 ms in the clap, softens the onset into a sweep.
            return velocity * percussive(t, 0.012, 0.07) * swish.process(noise.bipolar());
        });
    };
}

}  // namespace soundgen
