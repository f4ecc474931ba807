#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/content/Template.h"
#include "engine/reflect/Fields.h"

namespace engine::content {
class ContentLibrary;
}

/// The templates the pool may copy, gathered from resource folders.
struct PoolCfg {
    static constexpr std::string_view kName = "PoolCfg";

    bool isLoad = false;
    std::vector<std::string> paths;  ///< template folders, e.g. "run"
    std::vector<std::shared_ptr<const engine::content::Template>> templates;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isLoad", &PoolCfg::isLoad), field("paths", &PoolCfg::paths),
                          field("templates", &PoolCfg::templates)};
    }

    /// Refills `templates` from every folder of `paths`, in order, each folder's templates
    /// in name order; only when `isLoad` is set, which it then clears.
    void Load(engine::content::ContentLibrary& content);
    std::vector<std::shared_ptr<const engine::content::Template>> GetTemplates() const { return templates; }
    /// The last template of that name, or nullptr.
    std::shared_ptr<const engine::content::Template> GetTemplate(std::string_view templateName) const;
};
