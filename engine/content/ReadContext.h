#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {
class GameObject;
}

namespace engine::content {

class AssetStore;
class ComponentType;
class ReadContext;

/// A reference field's wish: the object at `path` (from the template root; "" or "." is the
/// root itself), seen as a GameObject, its Transform or one of its components.
struct ReferenceRequest {
    std::string path;
    const std::type_info* target = nullptr;  ///< GameObject, Transform or the component type
    /// For a component reference: whether a component registered as that type would do.
    bool (*accepts)(const ComponentType&) = nullptr;
    /// Points the reference at the object found; false when it lacks the component.
    std::function<bool(GameObject&)> bind;
};

/// Receives the reference fields met while reading. Checking a template verifies the paths
/// against its tree; building an instance binds them once the whole tree exists.
class ReferenceBinder {
public:
    virtual ~ReferenceBinder() = default;
    virtual void refer(ReferenceRequest request, ReadContext& context) = 0;
};

/// What a field reader needs: where it is (for messages), where problems go, the assets and
/// the reference binder (absent outside templates).
class ReadContext {
public:
    ReadContext(ContentErrors& errors, AssetStore& assets, ContentError where, ReferenceBinder* references = nullptr)
        : errors_(errors), assets_(assets), where_(std::move(where)), references_(references) {}
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    /// Records a problem at the current field.
    void fail(std::string problem);
    std::size_t errorCount() const { return errors_.size(); }

    AssetStore& assets() const { return assets_; }
    ReferenceBinder* references() const { return references_; }

    /// Names the field (or list entry) being read until the scope ends.
    class Scope {
    public:
        Scope(ReadContext& context, std::string segment) : context_(context) {
            context_.path_.push_back(std::move(segment));
        }
        ~Scope() { context_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& context_;
    };
    Scope field(std::string_view name) { return Scope(*this, std::string(name)); }
    Scope index(std::size_t i) { return Scope(*this, '[' + std::to_string(i) + ']'); }

    std::string fieldPath() const;

private:
    ContentErrors& errors_;
    AssetStore& assets_;
    ContentError where_;
    ReferenceBinder* references_;
    std::vector<std::string> path_;  // "name" or "[i]" segments
};

}  // namespace engine::content
