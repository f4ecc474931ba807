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

/// The dialog templates: every layout of one folder.
struct UICfg {
    static constexpr std::string_view kName = "UICfg";

    bool isLoad = false;
    std::string path;  ///< the layout folder under templates/, e.g. "ui"
    std::vector<std::shared_ptr<const engine::content::Template>> dialogs;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("isLoad", &UICfg::isLoad), field("path", &UICfg::path),
                          field("dialogs", &UICfg::dialogs)};
    }

    /// Refills `dialogs` from the folder `path`; only when `isLoad` is set. Finding none leaves
    /// the list empty and `isLoad` set.
    void Load(engine::content::ContentLibrary& content);
    std::vector<std::shared_ptr<const engine::content::Template>> getDialogs() const { return dialogs; }
};
