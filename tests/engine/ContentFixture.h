/*
 * Gives a test a content library over its own temporary folder, plus component types whose fields
 * content can set. TestContent creates the folder, builds the library on it and registers the
 * types and a sprite loader; a test then writes files, loads them and looks at the results, the
 * errors or the count of sprite loads. It works without GoogleTest's fixture class, so a test can
 * create several in a row, while ContentFixture joins the two for TEST_F. The behaviours note what
 * Awake saw in members left out of fields(), which content cannot set.
 */
#pragma once

// Test-only component types, a fake asset type and a content root in a temporary folder.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/scene/Behaviour.h"

namespace content_test {

using namespace engine;
using namespace engine::content;

/// Stands in for an asset type another part of the engine defines (a sprite, a clip).
struct FakeSprite {
    std::string text;
};

enum class Lane { low, high };

// The parameter is unnamed because only its type matters. Content may use these names or the
// numbers 0 and 1, and the error for an unknown name lists them in this order.
constexpr std::array<EnumName<Lane>, 2> enumNames(Lane) { return {{{"low", Lane::low}, {"high", Lane::high}}}; }

struct Style {
    float outline = 0.0f;
    std::vector<Color> palette;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("outline", &Style::outline), field("palette", &Style::palette)};
    }
};

struct Box : Component {
    Vec2 size{1.0f, 1.0f};

    static constexpr auto fields() { return std::tuple{reflect::field("size", &Box::size)}; }
};

/// No authored fields.
struct Marker : Component {};

/// A behaviour with one field of every kind; Awake notes what it could see.
struct Pickup : Behaviour {
    int value = 0;
    float speed = 0.0f;
    std::string label;
    bool magnetic = false;
    Lane lane = Lane::low;
    Vec3 offset{};
    Color tint{};
    std::optional<int> bonus;
    std::vector<int> steps;
    Style style;
    std::shared_ptr<const FakeSprite> sprite;
    // Written as a path that starts at the template's root, even when the component sits on a
    // child; "." is the root itself. Loading fails if the path names no object.
    Ref<GameObject> target;
    Ref<Transform> anchor;
    // The path names an object, and the reference binds to the Box on it; an object without one is
    // an error.
    Ref<Box> box;
    std::vector<Ref<GameObject>> elements;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("value", &Pickup::value),       field("speed", &Pickup::speed),
                          field("label", &Pickup::label),       field("magnetic", &Pickup::magnetic),
                          field("lane", &Pickup::lane),         field("offset", &Pickup::offset),
                          field("tint", &Pickup::tint),         field("bonus", &Pickup::bonus),
                          field("steps", &Pickup::steps),       field("style", &Pickup::style),
                          field("sprite", &Pickup::sprite),     field("target", &Pickup::target),
                          field("anchor", &Pickup::anchor),     field("box", &Pickup::box),
                          field("elements", &Pickup::elements)};
    }

    // What Awake saw.
    int awakeCount = 0;
    // Differs from the default of value, so "Awake has not run" can be told from "Awake ran before
    // the fields were set", which would leave 0.
    int seenValue = -1;
    std::size_t seenChildren = 0;
    std::optional<Vec2> seenBoxSize;

protected:
    void Awake() override {
        ++awakeCount;
        seenValue = value;
        seenChildren = gameObject().children().size();
        // The reference is unset when the content leaves it out, and seenBoxSize then stays empty.
        if (box) seenBoxSize = box->size;
    }
};

/// Sits deep in a tree; its Awake reads the root's Pickup.
struct Probe : Behaviour {
    std::optional<int> seenRootValue;

protected:
    void Awake() override {
        // Climbs to the topmost object of the scene tree, which is the template's root only if
        // that was instantiated without a parent.
        const GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        if (const auto* pickup = root->getComponent<Pickup>()) seenRootValue = pickup->value;
    }
};

/// A content root in a fresh temporary folder, with the test types registered.
class TestContent {
public:
    TestContent() : root_(makeRoot()), library_(root_) {
        library_.components().add<Pickup>("Pickup");
        library_.components().add<Box>("Box");
        library_.components().add<Marker>("Marker");
        library_.components().add<Probe>("Probe");
        // The loader captures this to count its calls, so the object has to stay where it was
        // built. The count rises before the file is read, which includes loads that then fail.
        library_.assets().addLoader<FakeSprite>([this](const std::filesystem::path& file) {
            ++spriteLoads_;
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Gives tests a file that exists but is refused; the exception's text ends up in the
            // content error.
            if (text.starts_with("broken")) throw std::runtime_error("not a sprite");
            return std::make_shared<const FakeSprite>(FakeSprite{text});
        });
    }

    ~TestContent() {
        // With an error code remove_all reports a failure without throwing, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // following load. Writing the same path again replaces the file.
        std::ofstream(file) << text;
    }

    /// Every error message, one a line, for failure output.
    std::string allErrors() const {
        std::string text;
        for (const ContentError& error : library_.errors()) text += error.message() + '\n';
        return text;
    }

    static std::filesystem::path makeRoot() {
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "runner-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        return pattern;
    }

    // Has to stay above library_: members are initialised in order of declaration, and the library
    // is built from this path.
    std::filesystem::path root_;
    ContentLibrary library_;
    int spriteLoads_ = 0;
};

class ContentFixture : public ::testing::Test, public TestContent {};

}  // namespace content_test
