/*
 * Keeps a map from type names to type-erased records that can add a component, test its base
 * classes and read its fields from JSON. add() turns each entry of T::fields() into a FieldSlot
 * holding two plain function pointers, so code that holds a ComponentType needs no knowledge of T.
 * The slots keep the order of T::fields(). find() sees only the names added before it is called.
 */
#pragma once

#include <concepts>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/ComponentType.h"
#include "engine/content/FieldCodec.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::content {

/// A component type content can add: default-constructible, and Described unless it has no
/// authored fields.
template <class T>
concept ContentComponent = std::derived_from<T, Component> && std::default_initializable<T>;

/// The component types templates name, by type name.
class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Lets templates add T as "typeName" and set its described fields. A name is registered
    /// once (a second registration is a programming error: std::invalid_argument).
    template <ContentComponent T>
    const ComponentType& add(std::string typeName) {
        if (types_.contains(typeName))
            throw std::invalid_argument("component type '" + typeName + "' is registered twice");
        std::vector<FieldSlot> slots;
        // A T without described fields keeps an empty slot list; the discarded branch never names
        // T::fields(), which such a type need not have.
        if constexpr (reflect::Described<T>) slots = fieldSlots<T>(std::make_index_sequence<fieldCount<T>()>{});
        // Checked before the insertion, so a rejected type leaves the map unchanged.
        for (const FieldSlot& slot : slots)
            if (slot.name == "type")
                throw std::invalid_argument("component type '" + typeName + "' has a field named 'type'");
        // Captures nothing, so that the unary + below can turn it into the plain function pointer
        // ComponentType stores.
        const auto addTo = [](GameObject& object) -> Component& { return object.addComponent<T>(); };
        // Only the static type T* matters to the handlers in ComponentType::is(), so a null
        // pointer is enough.
        const auto throwPointer = [] { throw static_cast<T*>(nullptr); };
        // The name itself is moved into the ComponentType, so the map key needs its own copy.
        std::string key = typeName;
        return types_.try_emplace(std::move(key), std::move(typeName), typeid(T), +addTo, +throwPointer, std::move(slots))
            .first->second;
    }

    /// The type registered under `typeName`, or nullptr.
    const ComponentType* find(std::string_view typeName) const {
        // The transparent std::less<> lets the map compare a string_view directly, without
        // building a std::string.
        const auto it = types_.find(typeName);
        return it == types_.end() ? nullptr : &it->second;
    }

private:
    template <class T>
    static constexpr std::size_t fieldCount() {
        return std::tuple_size_v<decltype(T::fields())>;
    }

    template <class T, std::size_t I>
    static FieldSlot fieldSlot() {
        // Static, so the captureless lambdas below can use it; T::fields() must therefore be a
        // constant expression.
        static constexpr auto field = std::get<I>(T::fields());
        using M = typename decltype(field)::Type;
        static_assert(Readable<M>, "this field type has no FieldCodec");
        return FieldSlot{
            field.name,
            [](const nlohmann::json& value, Component& component, ReadContext& context) {
                FieldCodec<M>::read(value, static_cast<T&>(component).*(field.member), context);
                // Checks the value already stored: an out-of-range number is reported but stays in
                // the field.
                detail::checkBounds(field, static_cast<T&>(component).*(field.member), context);
            },
            [](const nlohmann::json& value, ReadContext& context) {
                M scratch{};
                FieldCodec<M>::read(value, scratch, context);
                detail::checkBounds(field, scratch, context);
            },
        };
    }

    template <class T, std::size_t... I>
    static std::vector<FieldSlot> fieldSlots(std::index_sequence<I...>) {
        return {fieldSlot<T, I>()...};
    }

    std::map<std::string, ComponentType, std::less<>> types_;  // node-based: the types keep their address
};

}  // namespace engine::content
