#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/math/Vec.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace engine::content {

class AssetStore;
class ComponentRegistry;
class ComponentType;
struct FieldSlot;

/// An object tree read from `templates/<folder>/<name>.json`, checked when read, built into a
/// scene as often as asked. The store and registry it was read with must outlive it.
class Template {
public:
    /// Reads and checks a template file: nullptr, with every problem in `errors`, when it has any.
    static std::shared_ptr<const Template> read(const std::filesystem::path& file, const ComponentRegistry& components,
                                                AssetStore& assets, ContentErrors& errors);

    /// The file's stem: the name the pool and the dialogs ask for.
    const std::string& name() const { return name_; }
    /// The file, as messages show it.
    const std::string& file() const { return file_; }

    /// Builds the tree under `parent` (nullptr: a root) at the root's authored local position, and
    /// activates it as authored. The tree is built inactive, with every component and field value
    /// and reference in place, before the root's flag is applied: every Awake sees the whole tree.
    GameObject& instantiate(Scene& scene, Transform* parent = nullptr) const;
    /// The same, with the root placed at `worldPosition` and its active flag set to `active`.
    GameObject& instantiate(Scene& scene, Transform* parent, Vec3 worldPosition, bool active) const;

    struct AuthoredComponent {
        const ComponentType* type = nullptr;
        std::vector<std::pair<const FieldSlot*, nlohmann::json>> fields;
    };

    struct Node {
        std::string name;
        std::string path;  // from the root's name, for messages: "coin/sparkle"
        int layer = 0;
        bool active = true;
        Vec3 position{};
        Vec3 scale{1.0f, 1.0f, 1.0f};
        float rotation = 0.0f;  // degrees
        std::vector<AuthoredComponent> components;
        std::vector<Node> children;
    };

    const Node& root() const { return root_; }

private:
    Template(std::string name, std::string file, Node root, AssetStore& assets)
        : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)), assets_(&assets) {}

    std::string name_;
    std::string file_;
    Node root_;
    AssetStore* assets_;
};

}  // namespace engine::content
