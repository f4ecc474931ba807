#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::content {

class ReadContext;

/// One authored field of a component type.
struct FieldSlot {
    std::string_view name;
    /// Reads the value into that field of `component` (which is of the slot's type).
    void (*apply)(const nlohmann::json& value, Component& component, ReadContext& context);
    /// Reads the value into a scratch value, to check it without a component.
    void (*check)(const nlohmann::json& value, ReadContext& context);
};

/// A component type content can name: how to add one to an object and its authored fields.
/// Made by ComponentRegistry::add.
class ComponentType {
public:
    ComponentType(std::string name, std::type_index type, Component& (*addTo)(GameObject&), void (*throwPointer)(),
                  std::vector<FieldSlot> fields)
        : name_(std::move(name)), type_(type), addTo_(addTo), throwPointer_(throwPointer), fields_(std::move(fields)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const std::vector<FieldSlot>& fields() const { return fields_; }
    const FieldSlot* field(std::string_view name) const {
        for (const FieldSlot& slot : fields_)
            if (slot.name == name) return &slot;
        return nullptr;
    }

    /// Adds a component of this type to `object` (registered under its exact type).
    Component& addTo(GameObject& object) const { return addTo_(object); }

    /// Whether this type is C or derives from it, told without making one: a thrown T* is
    /// caught by a handler for a pointer to any public base of T.
    template <class C>
    bool is() const {
        try {
            throwPointer_();
        } catch (const C*) {
            return true;
        } catch (...) {
        }
        return false;
    }

private:
    std::string name_;
    std::type_index type_;
    Component& (*addTo_)(GameObject&);
    void (*throwPointer_)();
    std::vector<FieldSlot> fields_;
};

}  // namespace engine::content
