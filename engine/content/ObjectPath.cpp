/*
 * Splits slash-separated paths into names and walks a GameObject tree by them, one level per name.
 * A path with an empty name is refused as a whole, before any child is looked at.
 */
#include "engine/content/ObjectPath.h"

#include "engine/scene/GameObject.h"

namespace engine::content {

std::optional<std::vector<std::string_view>> splitObjectPath(std::string_view path) {
    // The names are views into `path`, so they last only as long as its text.
    std::vector<std::string_view> names;
    if (path.empty() || path == ".") return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // For "body/" the second round starts at 5, the end of the text, and gets an empty name,
        // so a trailing slash is refused too.
        if (name.empty()) return std::nullopt;
        names.push_back(name);
        if (slash == std::string_view::npos) return names;
        start = slash + 1;
    }
}

GameObject* findObject(GameObject& root, std::string_view path) {
    const auto names = splitObjectPath(path);
    if (!names) return nullptr;
    GameObject* object = &root;
    for (const std::string_view name : *names) {
        GameObject* next = nullptr;
        for (const auto& child : object->children())
            if (child->name() == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        object = next;
    }
    return object;
}

}  // namespace engine::content
