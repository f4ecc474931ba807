/*
 * Loads a content folder into a library of its own, using a headless audio device, and returns the
 * problems that checkGameContent() finds in it.
 */
#include "NameCheck.h"

#include "app/AppContent.h"
#include "app/ContentCheck.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentLibrary.h"

std::vector<std::string> checkContent(const std::filesystem::path& contentDir) {
    engine::AudioOptions audio;
    audio.headless = true;
    const engine::AudioDevice device(audio);  // clips load in the device's format
    engine::content::ContentLibrary library(contentDir);
    addAppContent(library);
    return checkGameContent(library);
}
