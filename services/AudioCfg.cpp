/*
 * Fills the clip catalogue from the sound files of one folder and looks clips up by exact name.
 * Load works only while isLoad is set and clears it after a successful fill, so later calls return
 * at once and leave the clips alone.
 */
#include "services/AudioCfg.h"

#include <algorithm>
#include <filesystem>

#include "core/App.h"
#include "engine/content/ContentLibrary.h"

namespace {

bool isSoundFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".wav" || extension == ".ogg";
}

}  // namespace

void AudioCfg::Load(engine::content::ContentLibrary& content) {
    if (!isLoad || path.empty()) return;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that cannot be opened sets `error` and yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(content.root() / path, error))
        if (entry.is_regular_file() && isSoundFile(entry.path())) files.push_back(entry.path());
    // Directory order is unspecified; sorting fixes which clip comes last, and so which one
    // GetClip picks among equal names.
    std::sort(files.begin(), files.end());

    std::vector<std::shared_ptr<const engine::AudioClip>> found;
    for (const auto& file : files)
        if (auto clip = content.assets().load<engine::AudioClip>((std::filesystem::path(path) / file.filename()).string()))
            found.push_back(std::move(clip));
    // The old clips go even when nothing was found; isLoad then stays set and the next call tries
    // again.
    clips.clear();
    if (found.empty()) return;
    clips = std::move(found);
    isLoad = false;
    App::Log(std::string(kName) + ".Load() Done!");
}

std::shared_ptr<const engine::AudioClip> AudioCfg::GetClip(std::string_view clipName) const {
    if (clipName.empty() || clips.empty()) return nullptr;
    std::shared_ptr<const engine::AudioClip> found;
    for (const auto& clip : clips)
        if (clip && !clip->name().empty() && clip->name() == clipName) found = clip;
    return found;
}
