/*
 * Loading is a one-shot step armed by `isLoad`, and lookups then scan the gathered list by exact
 * name.
 */
#include "services/PoolCfg.h"

#include "core/App.h"
#include "engine/content/ContentLibrary.h"

void PoolCfg::Load(engine::content::ContentLibrary& content) {
    if (!isLoad) return;
    templates.clear();
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        for (auto& found : content.loadTemplateFolder(path))
            if (found) templates.push_back(std::move(found));
    }
    isLoad = false;
    App::Log(std::string(kName) + ".Load() Done!");
}

std::shared_ptr<const engine::content::Template> PoolCfg::GetTemplate(std::string_view templateName) const {
    if (templateName.empty() || templates.empty()) return nullptr;
    std::shared_ptr<const engine::content::Template> found;
    // The scan does not stop at a match, so with "coin" in two folders, the one listed later in
    // `paths` wins.
    for (const auto& t : templates)
        if (t && !t->name().empty() && t->name() == templateName) found = t;
    return found;
}
