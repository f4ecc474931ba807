#include "Themes.h"

#include <string>

#include "Instruments.h"
#include "Sequencer.h"

namespace soundgen {

namespace {

// The same one-bar drum grid for every bar.
std::vector<Note> everyBar(const std::string& grid, int bars) {
    std::string all;
    for (int i = 0; i < bars; ++i) all += grid;
    return parseHits(all);
}

}  // namespace

Signal beachTheme() {
    // Steps are eighth notes: 105 bpm -> 4/7 s a beat, 2/7 s an eighth; 8 bars of 8.
    Song song;
    song.sampleRate = kThemeRate;
    song.samplesPerStep = kThemeRate * 2 / 7;
    song.loopSteps = 64;
    song.tailSeconds = 1.5;

    // | C | Am | Dm | G | C | Am | F | G |  (the last bar leads home to the first)
    const char* melody =
        "G4:1 C5:1 E5:2 G5:2 E5:2 "
        "A5:3 G5:1 E5:2 C5:2 "
        "D5:2 F5:2 A5:2 F5:1 E5:1 "
        "D5:4 B4:2 G4:2 "
        "G4:1 C5:1 E5:2 G5:2 C6:2 "
        "B5:1 A5:1 G5:2 E5:2 A5:2 "
        "A5:2 G5:1 F5:1 E5:2 C5:2 "
        "D5:3 E5:1 D5:2 B4:2";
    // Root, root, octave, fifth: a bass that hops.
    const char* bass =
        "C3:1 r:1 C3:1 C4:1 r:1 G2:1 C3:1 G2:1 "
        "A2:1 r:1 A2:1 A3:1 r:1 E2:1 A2:1 E2:1 "
        "D3:1 r:1 D3:1 D4:1 r:1 A2:1 D3:1 A2:1 "
        "G2:1 r:1 G2:1 G3:1 r:1 D3:1 G2:1 B2:1 "
        "C3:1 r:1 C3:1 C4:1 r:1 G2:1 C3:1 G2:1 "
        "A2:1 r:1 A2:1 A3:1 r:1 E2:1 A2:1 E2:1 "
        "F2:1 r:1 F2:1 F3:1 r:1 C3:1 F2:1 A2:1 "
        "G2:1 r:1 G2:1 G3:1 r:1 D3:1 B2:1 G2:1";
    // Chord chops on every off-beat.
    const char* chords[8] = {"C4+E4+G4", "A3+C4+E4", "A3+D4+F4", "G3+B3+D4",
                             "C4+E4+G4", "A3+C4+E4", "A3+C4+F4", "G3+B3+D4"};
    std::string stabs;
    for (const char* chord : chords)
        for (int beat = 0; beat < 4; ++beat) stabs += std::string("r:1 ") + chord + ":1 ";

    song.voices.push_back({beachLead(), parseMelody(melody), 0.32});
    song.voices.push_back({bouncyBass(), parseMelody(bass), 0.42});
    song.voices.push_back({offbeatStab(), parseMelody(stabs), 0.09});
    song.voices.push_back({kickDrum(), everyBar("x...x...", 8), 0.55});
    song.voices.push_back({clap(), everyBar("..o...o.", 8), 0.30});
    song.voices.push_back({shaker(), everyBar("oxoxoxox", 8), 0.10});
    return renderSong(song);
}

Signal streetTheme() {
    // Steps are swung eighth triplets: 90 bpm -> 2/3 s a beat, 2/9 s a triplet;
    // a bar is 12 steps, 8 bars.
    Song song;
    song.sampleRate = kThemeRate;
    song.samplesPerStep = kThemeRate * 2 / 9;
    song.loopSteps = 96;
    song.tailSeconds = 2.5;

    // | Am7 | Dm7 | G7 | Cmaj7 | Fmaj7 | Bm7b5 E7 | Am7 | E7 |
    const char* melody =
        "r:3 E5:2 G5:1 A5:4 G5:2 "
        "E5:2 D5:1 C5:3 D5:6 "
        "r:2 D5:1 G5:2 A5:1 G5:2 E5:1 D5:3 "
        "E5:3 D5:2 C5:1 E5:6 "
        "A5:3 C6:2 A5:1 G5:2 E5:1 G5:3 "
        "D5:3 F5:3 E5:2 D5:1 B4:3 "
        "C5:2 D5:1 E5:2 G5:1 A5:3 G5:2 E5:1 "
        "B4:3 D5:2 B4:1 E5:6";
    // Walking quarters, each bar's last note leading into the next root.
    const char* bass =
        "A2:3 C3:3 E3:3 G3:3 "
        "D3:3 E3:3 F3:3 A3:3 "
        "G2:3 B2:3 D3:3 F3:3 "
        "C3:3 G2:3 A2:3 E3:3 "
        "F2:3 A2:3 C3:3 A2:3 "
        "B2:3 D3:3 E2:3 G#2:3 "
        "A2:3 B2:3 C3:3 D3:3 "
        "E3:3 D3:3 B2:3 G#2:3";
    // Charleston comping: on the beat, then on the "and" of two.
    const char* comping =
        "G3+C4+E4:2@0.9 r:3 G3+C4+E4:1@0.7 r:6 "
        "F3+A3+C4:2@0.9 r:3 F3+A3+C4:1@0.7 r:6 "
        "F3+B3+D4:2@0.9 r:3 F3+B3+D4:1@0.7 r:6 "
        "E3+G3+B3:2@0.9 r:3 E3+G3+B3:1@0.7 r:6 "
        "E3+A3+C4:2@0.9 r:3 E3+A3+C4:1@0.7 r:6 "
        "F3+A3+D4:2@0.9 r:4 G#3+B3+D4:2@0.8 r:4 "
        "G3+C4+E4:2@0.9 r:3 G3+C4+E4:1@0.7 r:6 "
        "G#3+B3+D4:2@0.9 r:3 G#3+B3+D4:1@0.7 r:6";

    song.voices.push_back({zitherPluck(), parseMelody(melody), 0.42});
    song.voices.push_back({uprightBass(), parseMelody(bass), 0.5});
    song.voices.push_back({electricPiano(), parseMelody(comping), 0.07});
    song.voices.push_back({rideCymbal(), everyBar("x..x.ox..x.o", 8), 0.11});
    song.voices.push_back({brushSnare(), everyBar("...x.....x.o", 8), 0.22});
    song.voices.push_back({kickDrum(), everyBar("o.....o.....", 8), 0.35});
    return renderSong(song);
}

}  // namespace soundgen
