#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ConfigFile.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/reflect/Fields.h"

namespace engine::content {

/// Everything under one content root: the component types templates may name, the asset
/// store (with templates and registered configuration types as assets), and every problem met
/// so far. A load that fails returns nullptr; its problems join errors(). The game refuses to
/// start while errors() is not empty. Outlives everything it has loaded. Main thread only.
class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root);
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& root() const { return assets_.root(); }
    ComponentRegistry& components() { return components_; }
    AssetStore& assets() { return assets_; }

    /// `templates/<folderAndName>.json`, e.g. loadTemplate("run/coin").
    std::shared_ptr<const Template> loadTemplate(std::string_view folderAndName);
    /// Every template of `templates/<folder>/`, in file name order.
    std::vector<std::shared_ptr<const Template>> loadTemplateFolder(std::string_view folder);

    /// Lets asset fields of type std::shared_ptr<const T> name configuration files.
    template <reflect::Described T>
    void addConfigType() {
        if (!assets_.hasLoader<T>())
            assets_.addDetailedLoader<T>([this](const std::filesystem::path& file, ContentErrors& errors) {
                return readConfigFile<T>(file, assets_, errors);
            });
    }

    /// Declares `config/<name>.json` as a T, for checkAll().
    template <reflect::Described T>
    void addConfig(std::string name) {
        addConfigType<T>();
        configs_.emplace_back(name, [this, name] { loadConfig<T>(name); });
    }

    /// `config/<name>.json` read into a T (cached: the same pointer every time).
    template <reflect::Described T>
    std::shared_ptr<const T> loadConfig(std::string_view name) {
        addConfigType<T>();
        return assets_.load<T>("config/" + std::string(name) + ".json");
    }

    /// Loads every template under `templates/` and every declared config, and reports config
    /// files no type was declared for. Returns every problem met so far.
    const ContentErrors& checkAll();

    const ContentErrors& errors() const { return errors_; }

private:
    ContentErrors errors_;
    ComponentRegistry components_;
    AssetStore assets_;  // after the registry: templates it keeps point into the registry
    std::vector<std::pair<std::string, std::function<void()>>> configs_;
};

}  // namespace engine::content
