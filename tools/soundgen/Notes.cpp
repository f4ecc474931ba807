/*
 * Turns compact text into timed notes. parseMelody walks its events with a running step count,
 * sending each pitch to noteNumber and each number to parseNumber, while parseHits reads time
 * straight from the character position. Malformed text ends in fail(), which throws, so no partial
 * list is returned. noteFrequency is the separate step from note number to hertz.
 */
#include "Notes.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "DetMath.h"

namespace soundgen {

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view text) {
    throw std::invalid_argument(std::string(what) + ": \"" + std::string(text) + "\"");
}

double parseNumber(std::string_view text, std::string_view event) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "2x" is rejected rather than read as 2.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        fail("bad number in note event", event);
    return value;
}

}  // namespace

int noteNumber(std::string_view name) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) fail("bad note name", name);
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') fail("bad note letter", name);
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    if (error != std::errc() || end != name.data() + name.size() || i == name.size())
        fail("bad octave in note name", name);
    // from_chars accepts a minus sign, so "C-1" gets this far and is refused here.
    if (octave < 0 || octave > 9) fail("octave out of range", name);
    // An accidental may cross the octave: "Cb4" gives 60 - 1 = 59, the same as "B3".
    return (octave + 1) * 12 + semitone;
}

double noteFrequency(int midi) { return 440.0 * exp2Det((midi - 69) / 12.0); }

std::vector<Note> parseMelody(std::string_view text, double startStep) {
    std::vector<Note> notes;
    double step = startStep;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\n') {
            ++pos;
            continue;
        }
        std::size_t end = text.find_first_of(" \n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view event = text.substr(pos, end - pos);
        pos = end;

        const std::size_t colon = event.find(':');
        if (colon == std::string_view::npos) fail("note event without ':STEPS'", event);
        const std::string_view pitches = event.substr(0, colon);
        std::string_view timing = event.substr(colon + 1);
        double velocity = 1.0;
        if (const std::size_t at = timing.find('@'); at != std::string_view::npos) {
            velocity = parseNumber(timing.substr(at + 1), event);
            timing = timing.substr(0, at);
        }
        const double length = parseNumber(timing, event);
        if (length <= 0.0) fail("note length must be positive", event);

        if (pitches != "r") {
            std::size_t p = 0;
            // The <= lets an empty last piece through, so the trailing plus in "C4+" reaches
            // noteNumber and throws instead of being ignored.
            while (p <= pitches.size()) {
                std::size_t plus = pitches.find('+', p);
                if (plus == std::string_view::npos) plus = pitches.size();
                notes.push_back({step, length, noteNumber(pitches.substr(p, plus - p)), velocity});
                p = plus + 1;
            }
        }
        // Chord notes share one start, and the step moves once per event, rests included: in "E5:2
        // r:3 C4+E4:2" the chord starts at step 5.
        step += length;
    }
    return notes;
}

std::vector<Note> parseHits(std::string_view grid, double startStep) {
    std::vector<Note> hits;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // The index is the time, so a dot still takes up a step, and a space is an error rather
        // than a separator.
        const char c = grid[i];
        if (c == '.') continue;
        if (c != 'x' && c != 'o') fail("bad character in drum grid", grid);
        hits.push_back({startStep + static_cast<double>(i), 1.0, 0, c == 'x' ? 1.0 : 0.5});
    }
    return hits;
}

}  // namespace soundgen
