// Loads every template and catalogue the game ships and fails on any problem.
#include <gtest/gtest.h>

#include "app/AppContent.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentLibrary.h"

namespace {

TEST(ShippedContent, EveryTemplateAndCatalogueLoadsCleanly) {
    engine::AudioOptions audio;
    audio.headless = true;
    const engine::AudioDevice device(audio);  // clips load in the device's format
    engine::content::ContentLibrary library(RUNNER_SOURCE_DIR "/content");
    addAppContent(library);
    const engine::content::ContentErrors& errors = library.checkAll();
    std::string all;
    for (const auto& e : errors) all += e.message() + "\n";
    EXPECT_TRUE(errors.empty()) << all;
}

}  // namespace
