#pragma once

#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace engine::reflect {

/// One described field: its name, the member it names and the range authored values must
/// keep to (a number, or each component of a vector; unbounded unless `within` says).
template <class C, class M>
struct Field {
    std::string_view name;
    M C::*member;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    using Owner = C;
    using Type = M;

    /// The same field, its authored values bounded to [low, high].
    constexpr Field within(double lowest, double highest) const {
        Field bounded = *this;
        bounded.low = lowest;
        bounded.high = highest;
        return bounded;
    }
    constexpr bool bounded() const {
        return low != -std::numeric_limits<double>::infinity() || high != std::numeric_limits<double>::infinity();
    }
};

template <class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member) {
    return Field<C, M>{.name = name, .member = member};
}

/// A type whose fields are described once, in declared order:
///
///     struct DayData {
///         int hour = 0, minute = 0, second = 0;
///         static constexpr auto fields() {
///             using engine::reflect::field;
///             return std::tuple{field("hour", &DayData::hour), field("minute", &DayData::minute),
///                               field("second", &DayData::second)};
///         }
///     };
///
/// The same description drives the XML store, content loading and test helpers.
template <class C>
concept Described = requires { C::fields(); };

/// Calls f(name, member) for every described field of `object`, in declared order.
template <Described C, class F>
void forEachField(C& object, F&& f) {
    std::apply([&](const auto&... fields) { (f(fields.name, object.*(fields.member)), ...); }, C::fields());
}

template <Described C, class F>
void forEachField(const C& object, F&& f) {
    std::apply([&](const auto&... fields) { (f(fields.name, object.*(fields.member)), ...); }, C::fields());
}

/// Field-by-field equality of two described values (nested described values compare the same way).
template <Described C>
bool fieldsEqual(const C& a, const C& b);

namespace detail {
template <class T>
bool valueEqual(const T& a, const T& b);

template <class T>
bool valueEqual(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || valueEqual(*a, *b));
}

template <class T>
bool valueEqual(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!valueEqual(a[i], b[i])) return false;
    return true;
}

template <class T>
bool valueEqual(const T& a, const T& b) {
    if constexpr (Described<T>) {
        return fieldsEqual(a, b);
    } else {
        return a == b;
    }
}
}  // namespace detail

template <Described C>
bool fieldsEqual(const C& a, const C& b) {
    return std::apply(
        [&](const auto&... fields) { return (detail::valueEqual(a.*(fields.member), b.*(fields.member)) && ...); },
        C::fields());
}

}  // namespace engine::reflect
