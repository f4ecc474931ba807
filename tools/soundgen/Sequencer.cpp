/*
 * Renders a song by letting each voice write its notes into a buffer of its own, mixing that in at
 * the voice's gain, and folding the tail back at the end.
 */
#include "Sequencer.h"

#include <stdexcept>

namespace soundgen {

Signal renderSong(const Song& song) {
    if (song.samplesPerStep <= 0 || song.loopSteps <= 0) throw std::invalid_argument("song without a length");
    const double stepSeconds = static_cast<double>(song.samplesPerStep) / song.sampleRate;
    const std::size_t loopSamples = static_cast<std::size_t>(song.samplesPerStep) * song.loopSteps;
    // The extra tail gives late notes room, since addVoice drops whatever falls past the end.
    Signal out(song.sampleRate, static_cast<double>(loopSamples) / song.sampleRate + song.tailSeconds);
    for (const Voice& voice : song.voices) {
        Signal part(song.sampleRate, out.seconds());
        for (const Note& note : voice.notes)
            voice.instrument(part, note.startStep * stepSeconds, note.lengthSteps * stepSeconds,
                             noteFrequency(note.midi), note.velocity);
        out.mix(part, 0.0, voice.gain);
    }
    foldLoop(out, loopSamples);
    return out;
}

}  // namespace soundgen
