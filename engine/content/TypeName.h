#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine::content {

/// The readable C++ name of a type, for messages ("Sprite", "engine::Transform").
std::string typeName(const std::type_info& type);
std::string typeName(std::type_index type);

}  // namespace engine::content
