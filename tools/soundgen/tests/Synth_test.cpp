// The synthesizer's building blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DetMath.h"
#include "Notes.h"
#include "Sequencer.h"
#include "Signal.h"
#include "WavWriter.h"

using namespace soundgen;

TEST(DeterministicMath, MatchesTheLibraryFunctions) {
    for (double x = -3.0; x <= 3.0; x += 0.001) {
        ASSERT_NEAR(sineCycles(x), std::sin(2.0 * kPi * x), 1e-11) << x;
        // The results run from 2^-21 to 2^21, so the error is checked as a ratio; one absolute
        // tolerance could not suit both ends.
        ASSERT_NEAR(exp2Det(x * 7.0) / std::exp2(x * 7.0), 1.0, 1e-12) << x;
    }
    // Multiplying by 1.07 spreads the test points evenly over the octaves from 1e-4 to 1e4.
    for (double x = 1e-4; x < 1e4; x *= 1.07) ASSERT_NEAR(log2Det(x), std::log2(x), 1e-12) << x;
    EXPECT_NEAR(dbToGain(-6.0), 0.501187, 1e-6);
}

// Octaves start at C and C4 is 60, so a number is 12 * (octave + 1) plus the semitone: Bb2 gives
// 12 * 3 + 10 = 46.
TEST(Notes, NamesMapToMidiNumbersAndFrequencies) {
    const struct {
        const char* name;
        int midi;
        double hz;
    } cases[] = {{"A4", 69, 440.0}, {"C4", 60, 261.6256}, {"C#3", 49, 138.5913},
                 {"Bb2", 46, 116.5409}, {"B0", 23, 30.8677}, {"G#2", 44, 103.8262}};
    for (const auto& c : cases) {
        EXPECT_EQ(noteNumber(c.name), c.midi) << c.name;
        EXPECT_NEAR(noteFrequency(c.midi), c.hz, 1e-3) << c.name;
    }
    for (const char* bad : {"", "H4", "A", "Cx4", "C#", "C10", "c4", "A4x"})
        EXPECT_THROW(noteNumber(bad), std::invalid_argument) << bad;
}

TEST(Notes, MelodyTextBecomesTimedNotes) {
    // E5 fills steps 0 to 2, the rest 2 to 3 and the chord 3 to 3.5, which is where G3 begins. The
    // chord's notes share one start, length and velocity, and the line break separates notes as a
    // space does.
    const std::vector<Note> notes = parseMelody("E5:2 r:1 C4+E4:0.5@0.6\nG3:3");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].midi, 76);
    EXPECT_EQ(notes[0].startStep, 0.0);
    EXPECT_EQ(notes[0].lengthSteps, 2.0);
    EXPECT_EQ(notes[1].midi, 60);  // the rest moved the chord to step 3
    EXPECT_EQ(notes[1].startStep, 3.0);
    EXPECT_EQ(notes[2].midi, 64);
    EXPECT_EQ(notes[2].startStep, 3.0);
    EXPECT_EQ(notes[2].velocity, 0.6);
    EXPECT_EQ(notes[3].startStep, 3.5);
    EXPECT_EQ(notes[3].velocity, 1.0);

    for (const char* bad : {"E5", "E5:", "E5:0", "E5:-1", "E5:2@", "E5:x", "E5+:1", "Q5:1"})
        EXPECT_THROW(parseMelody(bad), std::invalid_argument) << bad;
}

TEST(Notes, DrumGridMarksHitsAndSoftHits) {
    // The second argument is the step of the first character, so the hits at offsets 0 and 2 land
    // on 8 and 10.
    const std::vector<Note> hits = parseHits("x.o.", 8.0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].startStep, 8.0);
    EXPECT_EQ(hits[0].velocity, 1.0);
    EXPECT_EQ(hits[1].startStep, 10.0);
    EXPECT_EQ(hits[1].velocity, 0.5);
    EXPECT_THROW(parseHits("x-x"), std::invalid_argument);
}

TEST(Signal, FoldingCarriesTheRingingTailOntoTheStart) {
    Signal s(10, 1.5);  // 15 samples
    for (std::size_t i = 0; i < s.size(); ++i) s.samples[i] = static_cast<double>(i);
    // Samples 10 to 14 are added onto 0 to 4, and sample 5 is the first without a tail to receive.
    foldLoop(s, 10);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s.samples[0], 0.0 + 10.0);
    EXPECT_EQ(s.samples[4], 4.0 + 14.0);
    EXPECT_EQ(s.samples[5], 5.0);
}

TEST(Signal, NormaliseMeetsTheLoudnessUnlessThePeakCeilingStopsIt) {
    Signal steady(1000, 0.2);
    // An alternating signal has its RMS equal to its peak, so reaching -20 dB leaves it far below
    // the -1 dB ceiling and loudness decides the gain.
    for (std::size_t i = 0; i < steady.size(); ++i) steady.samples[i] = (i % 2 == 0) ? 0.01 : -0.01;
    normalise(steady, -20.0, -1.0);
    EXPECT_NEAR(loudestWindowRms(steady), dbToGain(-20.0), 1e-9);

    // A lone spike has an RMS far below its peak. Raising it to -3 dB would push the peak over the
    // ceiling, so here the ceiling decides.
    Signal spike(1000, 0.2);
    spike.samples[100] = 0.01;
    normalise(spike, -3.0, -1.0);
    EXPECT_NEAR(peakOf(spike), dbToGain(-1.0), 1e-9);
}

TEST(Sequencer, RendersALoopOfExactLength) {
    // A step is 1000 / 8000 = 0.125 s, so the second note starts at step 3, or 0.375 s. Its
    // release falls at 0.5 s, sample 4000, which is exactly the loop length and therefore folds
    // onto sample 0. The ticks of 1.0 come out as 0.5 through the voice's gain.
    Song song;
    song.sampleRate = 8000;
    song.samplesPerStep = 1000;
    song.loopSteps = 4;
    song.tailSeconds = 1.0;
    std::vector<double> starts;
    const Instrument recordStart = [&](Signal& out, double start, double gate, double, double) {
        starts.push_back(start);
        out.samples[out.indexAt(start + gate)] += 1.0;  // a tick where the key is let go
    };
    song.voices.push_back({recordStart, parseMelody("A4:1 r:2 A4:1"), 0.5});
    const Signal s = renderSong(song);
    EXPECT_EQ(s.size(), 4000u);
    EXPECT_EQ(starts, (std::vector<double>{0.0, 0.375}));
    EXPECT_EQ(s.samples[1000], 0.5);
    EXPECT_EQ(s.samples[0], 0.5);  // the last note's release wrapped round to the start
    song.loopSteps = 0;
    EXPECT_THROW(renderSong(song), std::invalid_argument);
}

TEST(WavWriter, EncodesRoundedClampedSixteenBitSamples) {
    Signal s(22050, 0.0);
    s.samples = {0.0, 0.5, -0.5, 2.0, -2.0, 1.0 / 65534.0};
    const std::vector<std::uint8_t> b = encodeWav(s);
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The rate field is four bytes wide, but 22050 fits in the lower two.
    EXPECT_EQ(b[24] | (b[25] << 8), 22050);
    const auto sample = [&](int i) { return static_cast<std::int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8)); };
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(1), 16384);  // 16383.5 rounds away from zero
    EXPECT_EQ(sample(2), -16384);
    EXPECT_EQ(sample(3), 32767);
    // Both ends clamp symmetrically, so -2.0 gives -32767 and not -32768.
    EXPECT_EQ(sample(4), -32767);
    EXPECT_EQ(sample(5), 1);  // half a step rounds up
}
