/*
 * Loads templates and configuration files below one root through a shared asset store. The public
 * calls turn names or found files into root-relative paths for that store, whose Template loader
 * calls back with this library's registry. checkAll() loads the templates, then the declared
 * configs, and last reports the config files left undeclared.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace engine::content {

namespace {

/// The regular `.json` files of `folder` (below it too when `recursive`), sorted by path.
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& folder, bool recursive) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    const auto keep = [&](const std::filesystem::directory_entry& entry) {
        std::error_code unreadable;
        if (entry.is_regular_file(unreadable) && entry.path().extension() == ".json") files.push_back(entry.path());
    };
    // Stepped with error codes: an unreadable folder is skipped, never thrown.
    if (recursive) {
        // A failed open or step sets the error, which ends the walk with the files found so far.
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            keep(*it);
    } else {
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            keep(*it);
    }
    // Directory order is unspecified; sorting gives the same load and problem order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : assets_(std::move(root), errors_) {
    // Reads the registry when a template loads, so component types added after construction count
    // too.
    assets_.addDetailedLoader<Template>([this](const std::filesystem::path& file, ContentErrors& errors) {
        return Template::read(file, components_, assets_, errors);
    });
}

std::shared_ptr<const Template> ContentLibrary::loadTemplate(std::string_view folderAndName) {
    return assets_.load<Template>("templates/" + std::string(folderAndName) + ".json");
}

std::vector<std::shared_ptr<const Template>> ContentLibrary::loadTemplateFolder(std::string_view folder) {
    const std::string relative = "templates/" + std::string(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(root() / relative, error)) {
        errors_.push_back({.file = assets_.shownPath(relative), .problem = "missing template folder"});
        return {};
    }
    std::vector<std::shared_ptr<const Template>> templates;
    // Rebuilds the path loadTemplate() would ask for: "templates/run" and "coin.json" give
    // "templates/run/coin.json". A template that fails to load is left out of the result.
    for (const std::filesystem::path& file : jsonFiles(root() / relative, false))
        if (auto loaded = assets_.load<Template>(relative + '/' + file.filename().string()))
            templates.push_back(std::move(loaded));
    return templates;
}

const ContentErrors& ContentLibrary::checkAll() {
    // With root "content", "content/templates/run/coin.json" becomes "templates/run/coin.json".
    for (const std::filesystem::path& file : jsonFiles(root() / "templates", true))
        assets_.load<Template>(file.lexically_relative(root()).generic_string());

    std::set<std::string> declared;
    for (const auto& [name, load] : configs_) {
        load();
        declared.insert(name + ".json");
    }
    for (const std::filesystem::path& file : jsonFiles(root() / "config", false))
        if (!declared.contains(file.filename().string()))
            errors_.push_back({.file = file.generic_string(), .problem = "no configuration type is declared for this file"});
    return errors_;
}

}  // namespace engine::content
