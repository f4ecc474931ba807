/*
 * Loads the dialog templates once per request: success clears the flag, so later calls return at
 * once until it is set again.
 */
#include "ui/UICfg.h"

#include "core/App.h"
#include "engine/content/ContentLibrary.h"

void UICfg::Load(engine::content::ContentLibrary& content) {
    if (!isLoad || path.empty()) return;
    dialogs.clear();
    std::vector<std::shared_ptr<const engine::content::Template>> found = content.loadTemplateFolder(path);
    if (found.empty()) return;
    dialogs = std::move(found);
    isLoad = false;
    App::Log(std::string(kName) + ".Load() Done!");
}
