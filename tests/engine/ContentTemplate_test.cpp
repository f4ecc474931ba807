/*
 * Follows a template from JSON text to live objects in a scene. The fixture writes kCoin and its
 * sprite before each test, coin() loads it, and the tests instantiate it into an Engine's scene
 * and inspect the tree, field values, references, Awake calls, placement and active flags. The
 * loaded template is read-only and can be instantiated repeatedly; each instance gets its own
 * objects, while assets are shared. A last test covers loading a whole folder and its caching.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/loop/Engine.h"

namespace content_test {
namespace {

// The root has no name, so it takes "coin" from the file. Its Pickup refers to objects that appear
// further down in the text, so references can be bound only once the tree is known. "glow" is
// inactive and carries the one Marker, and the Probe sits two levels down to look back up at the
// root.
constexpr const char* kCoin = R"({
  "layer": 8,
  "transform": {"position": [10, 2, 0], "scale": [2, 2, 1]},
  "components": [
    {"type": "Pickup", "value": 5, "speed": 0.25, "label": "xu", "magnetic": true, "lane": "high",
     "offset": [1, 2, 3], "tint": "#FF8000", "bonus": 7, "steps": [3, 1, 2],
     "style": {"outline": 0.1, "palette": [[1, 0, 0, 1], "#00FF0080"]},
     "sprite": "sprites/coin.txt", "target": "body/box", "anchor": "body", "box": "body/box",
     "elements": ["body", "glow", "."]}
  ],
  "children": [
    {"name": "body", "transform": {"position": [1, 0, 0], "rotation": 30},
     "children": [
       {"name": "box", "layer": 3, "transform": {"position": [0, 1, 0]},
        "components": [{"type": "Box", "size": [0.5, 0.75]}, {"type": "Probe"}]}
     ]},
    {"name": "glow", "active": false, "components": [{"type": "Marker"}]}
  ]
})";

class ContentTemplate : public ContentFixture {
protected:
    // The sprite is written too, because a template that names an absent asset does not load.
    ContentTemplate() {
        write("sprites/coin.txt", "gold");
        write("templates/run/coin.json", kCoin);
    }

    std::shared_ptr<const Template> coin() {
        auto loaded = library_.loadTemplate("run/coin");
        // ASSERT cannot be used in a function that returns a value, so this reports the errors and
        // each caller asserts on the pointer itself.
        EXPECT_TRUE(loaded) << allErrors();
        return loaded;
    }
};

TEST_F(ContentTemplate, BuildsTheTreeWithNamesLayersTransformsAndActiveFlags) {
    // The new variable hides the method of the same name within its own initialiser, hence this->.
    const auto coin = this->coin();
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name(), "coin");
    Engine engine;
    GameObject& root = coin->instantiate(engine.scene());

    EXPECT_EQ(root.name(), "coin");
    EXPECT_EQ(root.layer(), 8);
    EXPECT_TRUE(root.activeInHierarchy());
    ASSERT_EQ(root.children().size(), 2u);
    GameObject& body = *root.children()[0];
    GameObject& glow = *root.children()[1];
    ASSERT_EQ(body.children().size(), 1u);
    GameObject& box = *body.children()[0];
    EXPECT_EQ(body.name(), "body");
    EXPECT_EQ(box.name(), "box");
    EXPECT_EQ(box.layer(), 3);
    EXPECT_EQ(glow.name(), "glow");
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_TRUE(box.activeInHierarchy());

    // The root's scale of 2 doubles its children's offsets; the body's 30 degrees add up.
    EXPECT_EQ(root.transform().position(), Vec3(10, 2, 0));
    // The root stands at x = 10 and its scale of 2 doubles the body's offset of 1, giving 12.
    EXPECT_EQ(body.transform().position(), Vec3(12, 2, 0));
    EXPECT_FLOAT_EQ(box.transform().rotation(), 30.0f);
    // The box's offset (0, 1) becomes length 2 by the root's scale and is turned by 30 degrees: x
    // = 12 - 2 * sin 30 = 11 and y = 2 + 2 * cos 30, about 3.732.
    EXPECT_NEAR(box.transform().position().x, 12.0f - 2.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(box.transform().position().y, 2.0f + 2.0f * 0.8660254f, 1e-5f);
    EXPECT_EQ(box.transform().lossyScale(), Vec3(2, 2, 1));

    // Components registered under their exact types.
    EXPECT_EQ(engine.scene().findAll<Box>().size(), 1u);
    // The Marker's object is inactive, so the search is told to include inactive ones.
    EXPECT_EQ(engine.scene().findAll<Marker>(true).size(), 1u);
    EXPECT_EQ(engine.scene().findActive<Pickup>(), root.getComponent<Pickup>());
}

TEST_F(ContentTemplate, SetsFieldValuesAndResolvesReferencesWithinTheInstance) {
    const auto coin = this->coin();
    ASSERT_TRUE(coin);
    Engine engine;
    GameObject& first = coin->instantiate(engine.scene());
    // A second copy shows whether a reference could point into the wrong instance; with one copy
    // that would go unnoticed.
    GameObject& second = coin->instantiate(engine.scene());

    for (GameObject* root : {&first, &second}) {
        const auto* pickup = root->getComponent<Pickup>();
        ASSERT_TRUE(pickup);
        EXPECT_EQ(pickup->value, 5);
        EXPECT_FLOAT_EQ(pickup->speed, 0.25f);
        EXPECT_EQ(pickup->label, "xu");
        EXPECT_TRUE(pickup->magnetic);
        EXPECT_EQ(pickup->lane, Lane::high);
        EXPECT_EQ(pickup->offset, Vec3(1, 2, 3));
        // FF, 80 and 00 are 255, 128 and 0, each divided by 255; the absent alpha becomes 1.
        EXPECT_EQ(pickup->tint, (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
        EXPECT_EQ(pickup->bonus, 7);
        EXPECT_EQ(pickup->steps, (std::vector<int>{3, 1, 2}));
        EXPECT_FLOAT_EQ(pickup->style.outline, 0.1f);
        // One entry is an array and the other is text with eight digits, whose last pair, 80, is
        // the alpha 128 / 255.
        EXPECT_EQ(pickup->style.palette,
                  (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 128.0f / 255.0f}}));
        ASSERT_TRUE(pickup->sprite);
        EXPECT_EQ(pickup->sprite->text, "gold");

        GameObject& body = *root->children()[0];
        GameObject& box = *body.children()[0];
        EXPECT_EQ(pickup->target.get(), &box) << "bound within its own instance";
        EXPECT_EQ(pickup->anchor.get(), &body.transform());
        EXPECT_EQ(pickup->box.get(), box.getComponent<Box>());
        ASSERT_EQ(pickup->elements.size(), 3u);
        EXPECT_EQ(pickup->elements[0].get(), &body);
        EXPECT_EQ(pickup->elements[1].get(), root->children()[1].get());
        EXPECT_EQ(pickup->elements[2].get(), root);
        EXPECT_EQ(box.getComponent<Box>()->size, (Vec2{0.5f, 0.75f}));
    }
    // Both copies point at the same sprite object, and creating the second did not run the loader
    // again.
    EXPECT_EQ(first.getComponent<Pickup>()->sprite, second.getComponent<Pickup>()->sprite);
    EXPECT_EQ(spriteLoads_, 1);
}

TEST_F(ContentTemplate, EveryAwakeSeesTheWholeTreeAndItsFieldValues) {
    const auto coin = this->coin();
    ASSERT_TRUE(coin);
    Engine engine;
    GameObject& root = coin->instantiate(engine.scene());
    const auto* pickup = root.getComponent<Pickup>();
    EXPECT_EQ(pickup->awakeCount, 1);
    EXPECT_EQ(pickup->seenValue, 5);
    EXPECT_EQ(pickup->seenChildren, 2u);
    // Together with the Probe check below this covers both directions: the root's Awake reads a
    // child and a child's Awake reads the root. That holds only if fields and references are set
    // throughout the tree before the first Awake.
    EXPECT_EQ(pickup->seenBoxSize, (Vec2{0.5f, 0.75f})) << "a child's component had its fields before the root's Awake";
    const auto* probe = root.children()[0]->children()[0]->getComponent<Probe>();
    EXPECT_EQ(probe->seenRootValue, 5) << "a child's Awake sees the root's fields";
}

TEST_F(ContentTemplate, PlacesTheRootAndAppliesTheActiveFlagAsAsked) {
    const auto coin = this->coin();
    ASSERT_TRUE(coin);
    Engine engine;
    GameObject& holder = engine.scene().createObject("holder");
    holder.transform().setLocalPosition({100, 0, 0});

    // The position is in world space and replaces the one in the file (10, 2, 0). Under a parent
    // at x = 100 the local x is 3 - 100 = -97. The last argument makes the copy inactive although
    // the file does not ask for it.
    GameObject& kept = coin->instantiate(engine.scene(), &holder.transform(), Vec3(3, 4, 0), false);
    EXPECT_EQ(kept.parent(), &holder);
    EXPECT_EQ(kept.transform().position(), Vec3(3, 4, 0));
    EXPECT_EQ(kept.transform().localPosition(), Vec3(-97, 4, 0));
    EXPECT_FALSE(kept.activeSelf());
    EXPECT_EQ(kept.getComponent<Pickup>()->awakeCount, 0) << "an inactive copy is not awake";

    // The first activation runs the Awake that was held back, once and with the fields already
    // set.
    kept.setActive(true);
    EXPECT_EQ(kept.getComponent<Pickup>()->awakeCount, 1);
    EXPECT_EQ(kept.getComponent<Pickup>()->seenValue, 5);
}

TEST_F(ContentTemplate, AnInactiveRootStaysInactive) {
    // The name in the JSON differs from the file name by its capital letter, which shows that it
    // names the created object while the file names the template.
    write("templates/run/sleeper.json", R"({"name": "Sleeper", "active": false, "components": [{"type": "Pickup"}]})");
    const auto sleeper = library_.loadTemplate("run/sleeper");
    ASSERT_TRUE(sleeper) << allErrors();
    EXPECT_EQ(sleeper->name(), "sleeper") << "a template is named by its file";
    Engine engine;
    GameObject& root = sleeper->instantiate(engine.scene());
    EXPECT_EQ(root.name(), "Sleeper");
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(root.getComponent<Pickup>()->awakeCount, 0);
}

TEST_F(ContentTemplate, AFolderLoadsInFileNameOrderAndEachLoadIsCached) {
    // Written out of alphabetical order, so that a result in order of creation would fail the
    // checks below.
    for (const char* name : {"b_pier", "a_beach", "c_cliff"})
        write(std::string("templates/course/") + name + ".json", R"({"components": [{"type": "Marker"}]})");
    // Neither this file, which is not JSON, nor the template in the other folder may appear in the
    // result or cause an error.
    write("templates/course/readme.txt", "not a template");
    write("templates/other/z.json", "{}");

    const auto course = library_.loadTemplateFolder("course");
    ASSERT_EQ(course.size(), 3u) << allErrors();
    EXPECT_EQ(course[0]->name(), "a_beach");
    EXPECT_EQ(course[1]->name(), "b_pier");
    EXPECT_EQ(course[2]->name(), "c_cliff");
    // Loading a folder fills the same cache as loading by name, so the pointers are equal.
    EXPECT_EQ(library_.loadTemplate("course/b_pier"), course[1]);
    EXPECT_TRUE(library_.errors().empty()) << allErrors();
}

}  // namespace
}  // namespace content_test
