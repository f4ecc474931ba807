/*
 * Turns a template file into a checked Node tree and builds that tree into scenes. Template::read
 * works in two passes: TreeReader first fills the nodes, then checks the component field values
 * against the finished tree, where TreeChecker can look up reference paths. Any problem means no
 * template. TreeBuilder later walks the same nodes, creates the objects under an inactive root,
 * and has TreeBinder hold references back until the whole tree exists. The check and the build
 * each hand their own ReferenceBinder to the field code through ReadContext; activating the root
 * comes last.
 */
#include "engine/content/Template.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ObjectPath.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::content {

namespace {

using Node = Template::Node;

// Valid layers are 0 to 31. The message in readNode spells that range out, so the two change
// together.
constexpr int kLayerCount = 32;
/// Objects nested deeper than this are refused: the tree is read, checked and built by
/// recursion, and no authored object needs more.
constexpr int kMaxNesting = 32;

// readNode refuses names outside this list and takes whatever its branches leave over as
// "children", so a name added here needs its own branch there.
constexpr std::array<std::string_view, 6> kNodeFields = {"name", "layer", "active", "transform", "components", "children"};

/// The authored "transform" of an object.
struct AuthoredTransform {
    Vec3 position{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("position", &AuthoredTransform::position), field("scale", &AuthoredTransform::scale),
                          field("rotation", &AuthoredTransform::rotation)};
    }
};

// The Node counterpart of findObject. Both must keep the same rule, the first child of each name,
// or a path checked here could lead elsewhere in a built instance.
const Node* findNode(const Node& root, std::string_view path) {
    const auto names = splitObjectPath(path);
    if (!names) return nullptr;
    const Node* node = &root;
    for (const std::string_view name : *names) {
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const Node& child) { return child.name == name; });
        if (it == node->children.end()) return nullptr;
        node = &*it;
    }
    return node;
}

/// Verifies reference paths against the template's own tree.
class TreeChecker final : public ReferenceBinder {
public:
    explicit TreeChecker(const Node& root) : root_(root) {}

    // Paths start at the root whichever object holds the reference, and leave out the root's own
    // name: in template "coin", "sparkle" finds the node whose path is "coin/sparkle".
    void refer(ReferenceRequest request, ReadContext& context) override {
        const Node* const target = findNode(root_, request.path);
        if (!target) return context.fail("'" + request.path + "' names no object of this template");
        // Without `accepts`, finding the object is enough. With it, one matching component
        // satisfies the request.
        if (request.accepts && std::none_of(target->components.begin(), target->components.end(),
                                            [&](const Template::AuthoredComponent& c) { return request.accepts(*c.type); }))
            context.fail("object '" + target->path + "' has no " + typeName(*request.target) + " component");
    }

private:
    const Node& root_;
};

/// Collects the reference fields of a new instance and binds them once its tree is complete.
class TreeBinder final : public ReferenceBinder {
public:
    // Only queues the request: fields are applied while the tree is still growing, so the target
    // may not exist yet.
    void refer(ReferenceRequest request, ReadContext&) override { pending_.push_back(std::move(request)); }

    void bindAll(GameObject& root, const std::string& file, ContentErrors& errors) {
        for (ReferenceRequest& request : pending_) {
            GameObject* const target = findObject(root, request.path);
            // A missing object short-circuits the test, so `bind` runs only with a real target.
            // One failure does not stop the rest.
            if (!target || !request.bind(*target))
                errors.push_back({.file = file, .object = root.name(), .problem = "'" + request.path + "' did not bind"});
        }
        pending_.clear();
    }

private:
    std::vector<ReferenceRequest> pending_;
};

/// A scale of 0 flattens an object and its colliders to nothing; a huge one is a typo.
/// Negative scales mirror and are fine.
constexpr float kMinScale = 0.001f;
constexpr float kMaxScale = 1000.0f;

void checkScale(Vec3 scale, ReadContext& context) {
    for (const float s : {scale.x, scale.y, scale.z}) {
        // The size is tested without its sign: -2 passes, 0 and 0.0005 do not. NaN fails the
        // comparisons and is reported too.
        if (std::abs(s) >= kMinScale && std::abs(s) <= kMaxScale) continue;
        // The caller is already inside "transform", so the problem is filed under
        // "transform.scale". Only the first bad axis is reported.
        const auto inner = context.field("scale");
        return context.fail("each scale must lie within " + detail::shortNumber(kMinScale) + ".." +
                            detail::shortNumber(kMaxScale) + " or its negative, not " + detail::shortNumber(s));
    }
}

/// Reads a template's object tree, recording every problem it meets.
class TreeReader {
public:
    TreeReader(std::string file, const ComponentRegistry& components, AssetStore& assets, ContentErrors& errors)
        : file_(std::move(file)), components_(components), assets_(assets), errors_(errors) {}

    // `node.path` must be set before the call, since the messages here name the object by it.
    // `depth` is 0 for the root and grows by one per level of children.
    void readNode(const nlohmann::json& value, Node& node, int depth = 0) {
        ReadContext context(errors_, assets_, {.file = file_, .object = node.path});
        if (!value.is_object()) return detail::expected(context, "an object", value);
        // nlohmann::json keeps object keys sorted, so fields are read alphabetically and not in
        // the order written: "children" comes before "layer".
        for (const auto& [key, item] : value.items()) {
            if (key == "name") continue;  // read by the caller: the path needs it first
            if (std::find(kNodeFields.begin(), kNodeFields.end(), key) == kNodeFields.end()) {
                context.fail("unknown field '" + key + "'");
                continue;
            }
            const auto scope = context.field(key);
            if (key == "layer") {
                FieldCodec<int>::read(item, node.layer, context);
                if (node.layer < 0 || node.layer >= kLayerCount) {
                    context.fail("layer " + std::to_string(node.layer) + " is outside 0..31");
                    node.layer = 0;
                }
            } else if (key == "active") {
                FieldCodec<bool>::read(item, node.active, context);
            } else if (key == "transform") {
                AuthoredTransform transform;
                FieldCodec<AuthoredTransform>::read(item, transform, context);
                node.position = transform.position;
                checkScale(transform.scale, context);
                node.scale = transform.scale;
                node.rotation = transform.rotation;
            } else if (key == "components") {
                readComponents(item, node, context);
            } else if (depth >= kMaxNesting) {
                // Reached from depth 32 on: an object at that depth may exist but may not have a
                // "children" field, even an empty one.
                context.fail("children nested deeper than " + std::to_string(kMaxNesting) + " levels");
            } else {
                readChildren(item, node, context, depth);
            }
        }
    }

    /// Reads every authored field value into scratch values: types, ranges, assets, references.
    void checkFields(const Node& node, const Node& root) {
        // Needs the whole tree read first: a reference may name a later sibling, or a component on
        // it.
        TreeChecker checker(root);
        for (const Template::AuthoredComponent& component : node.components) {
            ReadContext context(errors_, assets_, {.file = file_, .object = node.path, .component = component.type->name()},
                                &checker);
            for (const auto& [slot, value] : component.fields) {
                const auto scope = context.field(slot->name);
                slot->check(value, context);
            }
        }
        for (const Node& child : node.children) checkFields(child, root);
    }

private:
    void readComponents(const nlohmann::json& list, Node& node, ReadContext& context) {
        if (!list.is_array()) return detail::expected(context, "an array of components", list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& item = list[i];
            const auto scope = context.index(i);
            if (!item.is_object()) {
                detail::expected(context, "a component object", item);
                continue;
            }
            const auto type = item.find("type");
            if (type == item.end() || !type->is_string()) {
                context.fail("a component needs a \"type\" string");
                continue;
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            const ComponentType* const registered = components_.find(typeName);
            if (!registered) {
                context.fail("unknown component type '" + typeName + "'");
                continue;
            }
            Template::AuthoredComponent authored{registered, {}};
            for (const auto& [key, value] : item.items()) {
                if (key == "type") continue;
                // An unknown field bypasses `context`, whose location names no component, so that
                // the error can name the type.
                if (const FieldSlot* const slot = registered->field(key))
                    authored.fields.emplace_back(slot, value);
                else
                    errors_.push_back({.file = file_,
                                       .object = node.path,
                                       .component = typeName,
                                       .problem = "unknown field '" + key + "'"});
            }
            node.components.push_back(std::move(authored));
        }
    }

    void readChildren(const nlohmann::json& list, Node& node, ReadContext& context, int depth) {
        if (!list.is_array()) return detail::expected(context, "an array of objects", list);
        node.children.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& item = list[i];
            const auto name = item.is_object() ? item.find("name") : item.end();
            if (!item.is_object() || name == item.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
                const auto scope = context.index(i);
                context.fail("a child object needs a \"name\" string");
                continue;
            }
            // The reference stays valid during the recursion, which appends to the child's own
            // list and not to this one. Siblings may share a name; a path then finds the first.
            Node& child = node.children.emplace_back();
            child.name = name->get<std::string>();
            child.path = node.path + '/' + child.name;
            readNode(item, child, depth + 1);
        }
    }

    std::string file_;
    const ComponentRegistry& components_;
    AssetStore& assets_;
    ContentErrors& errors_;
};

/// Builds one instance of a template.
class TreeBuilder {
public:
    TreeBuilder(Scene& scene, AssetStore& assets, const std::string& file) : scene_(scene), assets_(assets), file_(file) {}

    GameObject& build(const Node& root, Transform* parent) {
        // The root starts inactive whatever its authored flag; instantiate decides on activation
        // after the references are bound.
        GameObject& object = buildNode(root, parent, false);
        binder_.bindAll(object, file_, errors_);
        // Checked when the template was read: nothing here should ever fail.
        for (const ContentError& error : errors_) Log::error(error.message());
        return object;
    }

private:
    // Creates parents before children, as a child needs its parent's transform. `active` is a
    // parameter because the root's authored flag must not apply yet.
    GameObject& buildNode(const Node& node, Transform* parent, bool active) {
        GameObject& object = scene_.createObject(node.name, parent, active);
        object.setLayer(node.layer);
        Transform& transform = object.transform();
        transform.setLocalPosition(node.position);
        transform.setLocalScale(node.scale);
        transform.setLocalRotation(node.rotation);
        for (const Template::AuthoredComponent& authored : node.components) {
            Component& component = authored.type->addTo(object);
            ReadContext context(errors_, assets_, {.file = file_, .object = node.path, .component = authored.type->name()},
                                &binder_);
            for (const auto& [slot, value] : authored.fields) {
                const auto scope = context.field(slot->name);
                slot->apply(value, component, context);
            }
        }
        // Children take their authored flags at once; they sit below an inactive root.
        for (const Node& child : node.children) buildNode(child, &transform, child.active);
        return object;
    }

    Scene& scene_;
    AssetStore& assets_;
    const std::string& file_;
    TreeBinder binder_;
    ContentErrors errors_;
};

}  // namespace

std::shared_ptr<const Template> Template::read(const std::filesystem::path& file, const ComponentRegistry& components,
                                               AssetStore& assets, ContentErrors& errors) {
    // `errors` may already hold problems from other files, so success means that the count has not
    // grown.
    const std::size_t before = errors.size();
    const std::optional<nlohmann::json> json = readJsonFile(file, errors);
    if (!json) return nullptr;

    const std::string shown = file.generic_string();
    Node root;
    // The stem is the fallback: "coin.json" gives a root named "coin" when no name is authored or
    // the authored one is refused.
    root.name = file.stem().string();
    if (json->is_object()) {
        if (const auto name = json->find("name"); name != json->end()) {
            if (name->is_string() && !name->get_ref<const std::string&>().empty())
                root.name = name->get<std::string>();
            else
                errors.push_back({.file = shown, .object = root.name, .field = "name", .problem = "expected a non-empty string"});
        }
    }
    root.path = root.name;

    TreeReader reader(shown, components, assets, errors);
    reader.readNode(*json, root);
    reader.checkFields(root, root);
    if (errors.size() != before) return nullptr;
    // The private constructor is out of reach of std::make_shared, hence the plain new. The
    // template is named after the file even if the root has another name.
    return std::shared_ptr<const Template>(new Template(file.stem().string(), shown, std::move(root), assets));
}

GameObject& Template::instantiate(Scene& scene, Transform* parent) const {
    GameObject& root = TreeBuilder(scene, *assets_, file_).build(root_, parent);
    if (root_.active) root.setActive(true);
    return root;
}

GameObject& Template::instantiate(Scene& scene, Transform* parent, Vec3 worldPosition, bool active) const {
    GameObject& root = TreeBuilder(scene, *assets_, file_).build(root_, parent);
    // The position is set before activation so that components waking up see the root where it
    // belongs. It replaces the authored position; the authored active flag of the root is not
    // consulted.
    root.transform().setPosition(worldPosition);
    if (active) root.setActive(true);
    return root;
}

}  // namespace engine::content
