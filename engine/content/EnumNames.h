#pragma once

#include <concepts>
#include <string_view>

namespace engine::content {

/// One authored name of an enum value.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

/// An enum content can name: a function `enumNames(E)`, found next to the enum, returns its
/// names (any range of EnumName<E>):
///
///     enum class Lane { low, high };
///     constexpr std::array<engine::content::EnumName<Lane>, 2> enumNames(Lane) {
///         return {{{"low", Lane::low}, {"high", Lane::high}}};
///     }
template <class E>
concept NamedEnum = requires(E e) {
    { enumNames(e).begin()->name } -> std::convertible_to<std::string_view>;
};

}  // namespace engine::content
