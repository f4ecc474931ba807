/*
 * Lists the game's clips and turns each into a WAV file. An entry pairs a name with a function
 * that synthesises the sound, a loudness target and whether it loops; nothing is rendered until
 * finishClip calls that function. writeAllClips walks the list in order, finishing and writing one
 * clip at a time.
 */
#include "Catalogue.h"

#include "Effects.h"
#include "Themes.h"
#include "WavWriter.h"

namespace soundgen {

namespace {

constexpr double kPeakCeilingDb = -1.0;
constexpr double kEffectLoudnessDb = -11.0;
constexpr double kThemeLoudnessDb = -21.0;  // average level: music sits under the effects

struct Runner {
    const char* name;
    double pitch;
};
// The factor scales the voices' frequencies: a jump that starts at 300 Hz starts at 390 Hz with
// 1.3 and at 234 Hz with 0.78.
constexpr Runner kRunners[] = {{"lan", 1.3}, {"minh", 1.0}, {"khoa", 0.78}};

}  // namespace

std::vector<ClipRecipe> clipCatalogue() {
    std::vector<ClipRecipe> clips = {
        {"click", click, -18.0, false},
        {"collect", collect, kEffectLoudnessDb, false},
        {"magnet", magnet, kEffectLoudnessDb, false},
        {"rush", rush, kEffectLoudnessDb, false},
        {"crash", crash, kEffectLoudnessDb, false},
        {"collision", collision, kEffectLoudnessDb, false},
        {"bone_break", boneBreak, kEffectLoudnessDb, false},
        {"plat_run_on", platRunOn, kEffectLoudnessDb, false},
        {"chainsaw", chainsaw, -13.0, false},  // long and steady: sounds louder,
        {"cheer", cheer, -12.0, false},
        {"baby_crying", babyCrying, -12.0, false},
    };
    for (const Runner& runner : kRunners) {
        // Each lambda keeps its own copy of the pitch, since it runs after this function has
        // returned.
        const double pitch = runner.pitch;
        clips.push_back({std::string(runner.name) + "_jump", [pitch] { return jumpHup(pitch); },
                         kEffectLoudnessDb, false});
        clips.push_back({std::string(runner.name) + "_get_hit", [pitch] { return getHitOof(pitch); },
                         kEffectLoudnessDb, false});
    }
    clips.push_back({"beach_theme", beachTheme, kThemeLoudnessDb, true});
    clips.push_back({"street_theme", streetTheme, kThemeLoudnessDb, true});
    return clips;
}

Signal finishClip(const ClipRecipe& recipe) {
    Signal s = recipe.render();
    // A fade would put a dip into a loop at every repeat.
    if (!recipe.loops) {
        removeRumble(s);
        fadeEnds(s, 0.002, 0.01);
    }
    // Loudness comes last, so it is measured on the sound as filtered and faded.
    normalise(s, recipe.loudnessDb, kPeakCeilingDb, recipe.loops ? Loudness::Average : Loudness::LoudestWindow);
    return s;
}

std::vector<std::string> writeAllClips(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    std::vector<std::string> written;
    for (const ClipRecipe& recipe : clipCatalogue()) {
        writeWav(directory / (recipe.name + ".wav"), finishClip(recipe));
        written.push_back(recipe.name);
    }
    return written;
}

}  // namespace soundgen
