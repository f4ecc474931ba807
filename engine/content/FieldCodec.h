#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/content/ComponentType.h"
#include "engine/content/EnumNames.h"
#include "engine/content/ReadContext.h"
#include "engine/content/TypeName.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::content {

/// Reads one authored JSON value into a field of type T:
///
///     static void read(const nlohmann::json& value, T& out, ReadContext& context);
///
/// A problem goes to context.fail() and leaves `out` as it was (or partly read). Specialise it
/// for a new field type.
template <class T>
struct FieldCodec;

template <class T>
concept Readable = requires(const nlohmann::json& value, T& out, ReadContext& context) {
    FieldCodec<T>::read(value, out, context);
};

namespace detail {

/// Records "expected <what>, got <the JSON type>".
void expected(ReadContext& context, std::string_view what, const nlohmann::json& got);

/// The shortest text of `number` that reads back the same.
std::string shortNumber(double number);
std::string shortNumber(float number);

/// Records a problem when the read `value` (a number, or each component of a vector) is
/// outside the range its field description gives. Other kinds of value have no range.
template <class F, class M>
void checkBounds(const F& field, const M& value, ReadContext& context) {
    if constexpr (requires { value.has_value(); }) {
        if (value) checkBounds(field, *value, context);
    } else {
        if (!field.bounded()) return;
        const auto outside = [&](double v) { return !(v >= field.low && v <= field.high); };
        bool bad = false;
        if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) bad = outside(static_cast<double>(value));
        else if constexpr (std::is_same_v<M, Vec2>) bad = outside(value.x) || outside(value.y);
        else if constexpr (std::is_same_v<M, Vec3>) bad = outside(value.x) || outside(value.y) || outside(value.z);
        if (bad) context.fail("must lie within " + shortNumber(field.low) + ".." + shortNumber(field.high));
    }
}

/// Reads the field named `key` of a described record; false when it has none of that name.
template <reflect::Described R>
bool readNamedField(const std::string& key, const nlohmann::json& value, R& out, ReadContext& context) {
    bool found = false;
    std::apply(
        [&](const auto&... fields) {
            const auto readOne = [&](const auto& field) {
                if (found || field.name != key) return;
                found = true;
                using M = typename std::remove_cvref_t<decltype(field)>::Type;
                static_assert(Readable<M>, "this field type has no FieldCodec");
                const auto scope = context.field(field.name);
                FieldCodec<M>::read(value, out.*(field.member), context);
                checkBounds(field, out.*(field.member), context);
            };
            (readOne(fields), ...);
        },
        R::fields());
    return found;
}

}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& value, bool& out, ReadContext& context);
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct FieldCodec<T> {
    static void read(const nlohmann::json& value, T& out, ReadContext& context) {
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (std::in_range<T>(n)) {
                out = static_cast<T>(n);
                return;
            }
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (std::in_range<T>(n)) {
                out = static_cast<T>(n);
                return;
            }
        } else {
            detail::expected(context, "an integer", value);
            return;
        }
        context.fail(value.dump() + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) + ".." +
                     std::to_string(std::numeric_limits<T>::max()) + ")");
    }
};

template <std::floating_point T>
struct FieldCodec<T> {
    static void read(const nlohmann::json& value, T& out, ReadContext& context) {
        if (!value.is_number()) return detail::expected(context, "a number", value);
        const auto n = value.get<double>();
        if (std::isfinite(static_cast<T>(n)))
            out = static_cast<T>(n);
        else
            context.fail(value.dump() + " is out of range");
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& value, std::string& out, ReadContext& context);
};

/// [x, y]
template <>
struct FieldCodec<Vec2> {
    static void read(const nlohmann::json& value, Vec2& out, ReadContext& context);
};

/// [x, y, z]
template <>
struct FieldCodec<Vec3> {
    static void read(const nlohmann::json& value, Vec3& out, ReadContext& context);
};

/// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void read(const nlohmann::json& value, Color& out, ReadContext& context);
};

/// By name when the enum has enumNames() (see EnumNames.h), or by number.
template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void read(const nlohmann::json& value, E& out, ReadContext& context) {
        using U = std::underlying_type_t<E>;
        if constexpr (NamedEnum<E>) {
            const auto& names = enumNames(E{});
            if (value.is_string()) {
                const auto& text = value.get_ref<const std::string&>();
                for (const auto& entry : names)
                    if (entry.name == text) {
                        out = entry.value;
                        return;
                    }
                std::string known;
                for (const auto& entry : names) known += (known.empty() ? "" : ", ") + std::string(entry.name);
                return context.fail("unknown value '" + text + "' (one of: " + known + ")");
            }
            if (!value.is_number_integer()) return detail::expected(context, "a name or a number", value);
            U number{};
            const std::size_t before = context.errorCount();
            FieldCodec<U>::read(value, number, context);
            if (context.errorCount() != before) return;
            for (const auto& entry : names)
                if (static_cast<U>(entry.value) == number) {
                    out = entry.value;
                    return;
                }
            context.fail(value.dump() + " is not a value of this list");
        } else {
            if (!value.is_number_integer()) return detail::expected(context, "a number", value);
            U number{};
            const std::size_t before = context.errorCount();
            FieldCodec<U>::read(value, number, context);
            if (context.errorCount() == before) out = static_cast<E>(number);
        }
    }
};

/// null, or the value.
template <Readable T>
struct FieldCodec<std::optional<T>> {
    static void read(const nlohmann::json& value, std::optional<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        if (!out) out.emplace();
        FieldCodec<T>::read(value, *out, context);
    }
};

/// An array; it replaces the whole list.
template <Readable T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& value, std::vector<T>& out, ReadContext& context) {
        if (!value.is_array()) return detail::expected(context, "an array", value);
        // Sized first: a reference in an entry keeps its address until the tree is bound.
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto scope = context.index(i);
            FieldCodec<T>::read(value[i], out[i], context);
        }
    }
};

/// An object of the record's fields; fields left out keep their values.
template <reflect::Described R>
struct FieldCodec<R> {
    static void read(const nlohmann::json& value, R& out, ReadContext& context) {
        if (!value.is_object()) return detail::expected(context, "an object", value);
        for (const auto& [key, item] : value.items())
            if (!detail::readNamedField(key, item, out, context)) context.fail("unknown field '" + key + "'");
    }
};

/// An asset: its path from the content root, loaded through the loader of A (or null).
template <class A>
struct FieldCodec<std::shared_ptr<const A>> {
    static void read(const nlohmann::json& value, std::shared_ptr<const A>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        if (!value.is_string()) return detail::expected(context, "an asset path", value);
        std::string problem;
        auto asset = context.assets().template find<A>(value.get_ref<const std::string&>(), problem);
        if (asset)
            out = std::move(asset);
        else
            context.fail(std::move(problem));
    }
};

/// Another object of the same template: its path from the template root ("body/box"; "." is
/// the root), as a GameObject, its Transform or one of its components (or null).
template <class T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> || std::is_base_of_v<Component, T>,
                  "a reference field names a GameObject, a Transform or a component");

    static void read(const nlohmann::json& value, Ref<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        if (!value.is_string()) return detail::expected(context, "an object path", value);
        ReferenceBinder* const binder = context.references();
        if (!binder) return context.fail("object references are only allowed in templates");

        ReferenceRequest request;
        request.path = value.get<std::string>();
        request.target = &typeid(T);
        if constexpr (std::is_same_v<T, GameObject>) {
            request.bind = [&out](GameObject& object) {
                out = &object;
                return true;
            };
        } else if constexpr (std::is_same_v<T, Transform>) {
            request.bind = [&out](GameObject& object) {
                out = &object.transform();
                return true;
            };
        } else {
            request.accepts = [](const ComponentType& type) { return type.is<T>(); };
            request.bind = [&out](GameObject& object) {
                out = object.getComponent<T>();
                return out != nullptr;
            };
        }
        binder->refer(std::move(request), context);
    }
};

}  // namespace engine::content
