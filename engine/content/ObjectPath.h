#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::content {

/// The names of an object path from a template root: "body/box" -> {"body", "box"}; "" and "."
/// name the root itself (no names). nullopt when a name is empty ("body//box", "/body").
std::optional<std::vector<std::string_view>> splitObjectPath(std::string_view path);

/// The object `path` names below `root` (each name is the first child of that name); nullptr
/// when there is none.
GameObject* findObject(GameObject& root, std::string_view path);

}  // namespace engine::content
