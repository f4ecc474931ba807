/*
 * Synthesises the game's sound effects from oscillators, filtered noise and envelopes. Each effect
 * makes a Signal of fixed length and mixes voices into it with addVoice, giving a start time, a
 * length and a function that computes a sample from the time t within the voice. Oscillators and
 * filters carry state from sample to sample, so they are declared outside that function and
 * advanced once per sample. Noise generators have fixed seeds, so a clip comes out the same on
 * every run.
 */
#include "Effects.h"

#include <cmath>

#include "Envelope.h"
#include "Filter.h"
#include "Notes.h"
#include "Oscillator.h"
#include "Random.h"
#include "Render.h"

namespace soundgen {

namespace {

// Must match the rate the Signals are created with: oscillators and filters turn hertz into steps
// per sample with it, so a mismatch would shift every pitch and cutoff.
constexpr double kRate = kEffectRate;

// A struck bell-like tone: sine with a quieter, faster-dying partial above it.
void chime(Signal& out, double at, double f, double gain, double tau) {
    // Each partial needs its own phase, because 2.76 is not a whole multiple and the two never
    // line up cycle for cycle.
    Phase base;
    Phase upper;
    addVoice(out, at, tau * 6.0, [&](double t, double) {
        // The upper partial fades on top of the shared envelope: it starts at 0.35 of the base and
        // after one tau is down to 0.35 * e^-2.5, about 0.03.
        const double v = sineCycles(base.step(f, kRate)) +
                         0.35 * expDet(-t / (tau * 0.4)) * sineCycles(upper.step(f * 2.76, kRate));
        return gain * percussive(t, 0.002, tau) * v;
    });
}

}  // namespace

// A tone dropping from 1900 to 1300 Hz, with a noise tick whose decay is a quarter of the tone's,
// so the noise only sharpens the start.
Signal click() {
    Signal s(kEffectRate, 0.05);
    Phase phase;
    Random noise(11);
    LowPass soft(3000.0, kRate);
    addVoice(s, 0.0, 0.05, [&](double t, double) {
        const double f = glide(t, 0.0, 0.02, 1900.0, 1300.0);
        const double tone = sineCycles(phase.step(f, kRate));
        const double tick = soft.process(noise.bipolar()) * percussive(t, 0.0003, 0.002);
        return percussive(t, 0.001, 0.008) * tone + 0.6 * tick;
    });
    return s;
}

// Two chimes a fourth apart. The second starts at 75 ms while the first, 0.3 s long, is still
// ringing, and is louder and longer so that the ear lands on it.
Signal collect() {
    Signal s(kEffectRate, 0.5);
    chime(s, 0.0, noteFrequency(noteNumber("B5")), 0.7, 0.05);
    chime(s, 0.075, noteFrequency(noteNumber("E6")), 1.0, 0.11);
    return s;
}

Signal magnet() {
    Signal s(kEffectRate, 0.85);
    Random noise(23);
    BandPass whoosh(400.0, 1.5, kRate);
    LowPass airy(5000.0, kRate);
    Phase shimmer;
    Phase shimmerFifth;
    addVoice(s, 0.0, 0.85, [&](double t, double) {
        // The centre is set again before each sample is filtered, which sweeps the noise upwards;
        // the 400 Hz given at construction is therefore never heard.
        whoosh.set(glide(t, 0.0, 0.6, 350.0, 3200.0), 1.5);
        const double air = airy.process(whoosh.process(noise.bipolar())) * ramp(t, 0.0, 0.35, 0.2, 1.0) *
                           ramp(t, 0.45, 0.85, 1.0, 0.0);
        // A changing frequency has to be accumulated through a Phase. The tremolo below has a
        // fixed rate, so it can be computed from t directly.
        const double f = glide(t, 0.05, 0.75, 660.0, 2640.0);
        const double sparkle = 0.5 + 0.5 * sineCycles(t * 14.0);  // fast tremolo = glitter
        // The second oscillator runs at 1.5 times the first, a fifth above it all through the
        // glide.
        const double ring = sineCycles(shimmer.step(f, kRate)) +
                            0.5 * sineCycles(shimmerFifth.step(f * 1.5, kRate));
        const double level = ramp(t, 0.05, 0.3, 0.0, 1.0) * ramp(t, 0.6, 0.85, 1.0, 0.0);
        return 0.5 * air + 0.5 * level * sparkle * ring;
    });
    return s;
}

// Rising noise that swells for half a second, over a low thump that falls from 160 to 45 Hz in the
// first 120 ms and gives the start its weight.
Signal rush() {
    Signal s(kEffectRate, 0.9);
    Random noise(37);
    BandPass swoosh(300.0, 1.2, kRate);
    Phase thump;
    addVoice(s, 0.0, 0.9, [&](double t, double) {
        swoosh.set(glide(t, 0.0, 0.7, 300.0, 5000.0), 1.2);
        const double air = swoosh.process(noise.bipolar()) * ramp(t, 0.0, 0.5, 0.15, 1.0) *
                           ramp(t, 0.55, 0.9, 1.0, 0.0);
        const double f = glide(t, 0.0, 0.12, 160.0, 45.0);
        const double low = sineCycles(thump.step(f, kRate)) * percussive(t, 0.002, 0.09);
        return 0.8 * air + 1.1 * softClip(1.6 * low);
    });
    return s;
}

Signal crash() {
    Signal s(kEffectRate, 0.6);
    Phase thud;
    Random noise(41);
    LowPass muffle(400.0, kRate);
    addVoice(s, 0.0, 0.3, [&](double t, double) {
        const double f = glide(t, 0.0, 0.1, 110.0, 42.0);
        const double body = sineCycles(thud.step(f, kRate)) + 0.8 * muffle.process(noise.bipolar());
        return softClip(2.5 * percussive(t, 0.001, 0.08) * body);  // squashed: a fat thud, not a spike
    });
    // Bits bouncing after the hit: short clicks at shrinking gaps, each quieter.
    Random scatter(43);
    // Even if every gap came out at the longest 0.06 s, the ninth bit would start at 0.54 s and
    // end at 0.59 s, inside the 0.6 s signal. The level falls from 0.55 to about 0.075 over the
    // nine.
    double at = 0.06;
    double level = 0.55;
    for (int i = 0; i < 9; ++i) {
        BandPass rattle(scatter.range(1800.0, 3600.0), 4.0, kRate);
        // A seed of its own, 100 to 108, keeps the bits from being copies of one burst of noise.
        Random grit(100 + static_cast<std::uint64_t>(i));
        addVoice(s, at, 0.05, [&](double t, double) {
            return level * percussive(t, 0.0005, 0.008) * rattle.process(grit.bipolar()) * 1.2;
        });
        at += scatter.range(0.025, 0.06);
        level *= 0.78;
    }
    return s;
}

Signal collision() {
    Signal s(kEffectRate, 0.25);
    Phase low;
    Phase mid;
    Random noise(53);
    BandPass knock(1800.0, 3.0, kRate);
    addVoice(s, 0.0, 0.25, [&](double t, double) {
        // Wood rings at inharmonic partials that die fast.
        const double v = sineCycles(low.step(380.0, kRate)) * expDet(-t / 0.035) +
                         0.5 * sineCycles(mid.step(380.0 * 2.71, kRate)) * expDet(-t / 0.018) +
                         0.6 * knock.process(noise.bipolar()) * expDet(-t / 0.006);
        // A linear attack over 0.8 ms, half way up at 0.4 ms, keeps the noise from starting with a
        // jump.
        return std::min(1.0, t / 0.0008) * v;
    });
    return s;
}

Signal boneBreak() {
    Signal s(kEffectRate, 0.45);
    Random noise(61);
    HighPass sharp(1800.0, kRate);
    LowPass dull(8000.0, kRate);
    Phase snap;
    addVoice(s, 0.0, 0.2, [&](double t, double) {
        // The two filters in series leave roughly the band from 1.8 to 8 kHz.
        const double crack = dull.process(sharp.process(noise.bipolar())) * percussive(t, 0.0004, 0.012);
        const double body = sineCycles(snap.step(glide(t, 0.0, 0.05, 260.0, 120.0), kRate)) *
                            percussive(t, 0.001, 0.03);
        return softClip(3.0 * (crack + 0.7 * body));
    });
    // Splinters crunching after the crack.
    Random scatter(67);
    // Twelve grains at the longest gap of 0.03 s would end at 0.03 + 11 * 0.03 + 0.04 = 0.4 s,
    // inside the 0.45 s signal.
    double at = 0.03;
    for (int i = 0; i < 12; ++i) {
        BandPass grain(scatter.range(900.0, 3000.0), 2.5, kRate);
        Random grit(200 + static_cast<std::uint64_t>(i));
        // Falls in equal steps from 0.7 for the first grain to about 0.11 for the last. Dividing
        // by 13 rather than 12 keeps the level above zero for every grain.
        const double level = 0.7 * (1.0 - i / 13.0);
        addVoice(s, at, 0.04, [&](double t, double) {
            return level * softClip(4.0 * grain.process(grit.bipolar()) * percussive(t, 0.0003, 0.006));
        });
        at += scatter.range(0.012, 0.03);
    }
    return s;
}

Signal platRunOn() {
    Signal s(kEffectRate, 0.6);
    Phase phase;
    LowPass tone(2500.0, kRate);
    addVoice(s, 0.0, 0.6, [&](double t, double) {
        // Up it goes, and the spring keeps wobbling the pitch while it settles.
        const double rise = glide(t, 0.0, 0.12, 170.0, 420.0);
        // The pitch sways by up to 12 percent at first; after 0.18 s the depth is down to about
        // 4.4 percent.
        const double wobble = 1.0 + 0.12 * expDet(-t / 0.18) * sineCycles(t * 17.0);
        // Each call to step advances the phase, so it is called once and both waveforms read the
        // same p, which keeps them locked together.
        const double p = phase.step(rise * wobble, kRate);
        const double v = 0.7 * triangleWave(p) + 0.3 * squareWave(p, phase.increment(), 0.4);
        return percussive(t, 0.004, 0.2) * tone.process(v);
    });
    return s;
}

Signal chainsaw() {
    Signal s(kEffectRate, 1.2);
    Phase engine;
    Phase chain;
    Random noise(71);
    LowPass tone(1600.0, kRate);
    HighPass grit(2500.0, kRate);
    LowPass smooth(5000.0, kRate);
    addVoice(s, 0.0, 1.2, [&](double t, double) {
        // Idle, rev hard, ease off a little.
        const double rpm = t < 0.25 ? 55.0 : t < 0.75 ? glide(t, 0.25, 0.6, 55.0, 120.0) : glide(t, 0.75, 1.2, 120.0, 100.0);
        const double p = engine.step(rpm, kRate);
        // Swings between 0.5 and 1 once per engine cycle, so the bark speeds up with the revs.
        const double firing = 0.75 + 0.25 * sineCycles(p);  // the cylinder's bark
        const double buzz = sawWave(p, engine.increment()) * firing;
        // Locked to seven times the engine's rate, the whine climbs from 385 to 840 Hz as it revs.
        const double whine = sawWave(chain.step(rpm * 7.0, kRate), chain.increment());
        const double body = tone.process(buzz + 0.25 * whine) + 0.06 * grit.process(noise.bipolar());
        const double level = ramp(t, 0.0, 0.05, 0.0, 1.0) * ramp(t, 0.25, 0.5, 0.7, 1.0);
        // The low-pass comes after the clipping to soften the overtones that the clipping adds.
        return level * smooth.process(softClip(2.2 * body));
    });
    return s;
}

Signal cheer() {
    Signal s(kEffectRate, 1.5);
    // Ta-da-da-daa: a rising arpeggio into a held major chord, played by a soft brass.
    const auto brass = [&](double at, const char* name, double hold, double gain) {
        // Every note gets its own oscillator and filters, so the notes of the chord can overlap
        // without disturbing each other.
        Phase phase;
        LowPass tone(800.0, kRate);
        LowPass mellow(4000.0, kRate);
        const Adsr env{0.02, 0.1, 0.75, 0.2};
        const double f = noteFrequency(noteNumber(name));
        addVoice(s, at, env.length(hold), [&](double t, double) {
            tone.setCutoff(ramp(t, 0.0, 0.06, 700.0, 2800.0));  // the blare opens up
            // Vibrato fades in between 0.2 and 0.5 s, so it is mostly heard on the held chord; at
            // full depth of 0.5 percent, C6 sways by about 5 Hz.
            const double vibrato = 1.0 + ramp(t, 0.2, 0.5, 0.0, 0.005) * sineCycles(t * 5.5);
            const double saw = sawWave(phase.step(f * vibrato, kRate), phase.increment());
            return gain * env.level(t, hold) * mellow.process(tone.process(saw));
        });
    };
    brass(0.00, "C5", 0.09, 0.5);
    brass(0.12, "E5", 0.09, 0.5);
    brass(0.24, "G5", 0.09, 0.5);
    // These three start together and add up, so each has less gain than the single notes before
    // them.
    brass(0.36, "C6", 0.8, 0.45);
    brass(0.36, "E5", 0.8, 0.35);
    brass(0.36, "G5", 0.8, 0.35);

    // The crowd: band-limited noise whose loudness flickers like many voices.
    Random noise(83);
    Random murmur(89);
    BandPass voices(900.0, 0.9, kRate);
    LowPass flicker(12.0, kRate);
    LowPass distance(3500.0, kRate);
    addVoice(s, 0.0, 1.5, [&](double t, double) {
        const double swell = ramp(t, 0.1, 0.6, 0.0, 1.0) * ramp(t, 0.9, 1.5, 1.0, 0.0);
        // Noise slowed by a 12 Hz low-pass serves as a loudness curve. The absolute value and the
        // 0.6 floor keep it positive, and its separate generator keeps it independent of the noise
        // it shapes.
        const double texture = 0.6 + 2.5 * std::fabs(flicker.process(murmur.bipolar()));
        return 0.6 * swell * texture * distance.process(voices.process(noise.bipolar()));
    });
    return s;
}

Signal babyCrying() {
    Signal s(kEffectRate, 1.5);
    // "Wah... wah... waaaah": each wail bends up, wobbles and sags, through an "a" vowel.
    struct Wail {
        double at, length, startHz, peakHz, endHz;
    };
    // Each wail begins 80 ms after the one before it ends, which leaves a breath between them; the
    // last ends at 1.48 s, just inside the signal.
    const Wail wails[3] = {{0.0, 0.3, 420.0, 560.0, 470.0},
                           {0.38, 0.3, 440.0, 600.0, 500.0},
                           {0.76, 0.72, 460.0, 680.0, 330.0}};
    for (const Wail& w : wails) {
        Phase phase;
        BandPass vowelLow(850.0, 3.0, kRate);
        BandPass vowelHigh(1350.0, 4.0, kRate);
        LowPass throat(2500.0, kRate);
        addVoice(s, w.at, w.length, [&](double t, double) {
            // Both branches give peakHz at 0.08 s, so the pitch turns without a jump: the last
            // wail goes from 460 up to 680 and down to 330 Hz.
            const double bend = t < 0.08 ? glide(t, 0.0, 0.08, w.startHz, w.peakHz)
                                         : glide(t, 0.08, w.length, w.peakHz, w.endHz);
            const double wobble = 1.0 + 0.035 * sineCycles(t * 7.5);
            const double p = phase.step(bend * wobble, kRate);
            const double source = throat.process(squareWave(p, phase.increment(), 0.3));
            // Two band-passes side by side on the same source form the two resonances of the
            // vowel, which stay put while the pitch moves.
            const double vowel = vowelLow.process(source) + 0.6 * vowelHigh.process(source);
            // The fade-out takes the last 80 ms and the fade-in the first 30, so a wail needs more
            // than 0.11 s to reach full level.
            const double level = ramp(t, 0.0, 0.03, 0.0, 1.0) * ramp(t, w.length - 0.08, w.length, 1.0, 0.0);
            return level * (0.6 * vowel + 0.12 * source);
        });
    }
    return s;
}

// The pitch factor scales the filter cutoff along with the glide, so the timbre moves with the
// voice. With 1.3 the tone rises from 390 to 676 Hz.
Signal jumpHup(double pitch) {
    Signal s(kEffectRate, 0.18);
    Phase phase;
    LowPass tone(2200.0 * pitch, kRate);
    addVoice(s, 0.0, 0.18, [&](double t, double) {
        const double f = glide(t, 0.0, 0.09, 300.0 * pitch, 520.0 * pitch);
        const double p = phase.step(f, kRate);
        const double v = 0.75 * sineCycles(p) + 0.25 * triangleWave(p);
        return ramp(t, 0.0, 0.008, 0.0, 1.0) * ramp(t, 0.07, 0.18, 1.0, 0.0) * tone.process(v);
    });
    return s;
}

// A falling octave, from 300 to 150 Hz at pitch 1. The vowel resonance scales with pitch too, but
// the breath noise is the same for every runner.
Signal getHitOof(double pitch) {
    Signal s(kEffectRate, 0.3);
    Phase phase;
    Random noise(97);
    BandPass vowel(650.0 * pitch, 2.0, kRate);
    LowPass breath(1500.0, kRate);
    addVoice(s, 0.0, 0.3, [&](double t, double) {
        const double f = glide(t, 0.0, 0.25, 300.0 * pitch, 150.0 * pitch);
        const double p = phase.step(f, kRate);
        const double source = squareWave(p, phase.increment(), 0.5);
        // The plain sine restores the fundamental, which the band-pass around 650 Hz weakens, and
        // the breath dies within the first moments.
        const double v = vowel.process(source) + 0.35 * sineCycles(p) +
                         0.25 * breath.process(noise.bipolar()) * expDet(-t / 0.05);
        return ramp(t, 0.0, 0.006, 0.0, 1.0) * ramp(t, 0.12, 0.3, 1.0, 0.0) * v;
    });
    return s;
}

}  // namespace soundgen
