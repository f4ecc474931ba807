// The scene's list of active components of a type follows every way an object turns active
// or inactive, and every way a component comes and goes, so that the renderer reading it
// sees exactly what a walk of the whole registry would.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

// Holds no behaviour, so the counts below depend only on how many markers sit on active objects.
class Marker final : public Component {};

/// Turns its own object off again as soon as it turns on.
class Refuser final : public Behaviour {
protected:
    void OnEnable() override { gameObject().setActive(false); }
};

// A set compares membership whatever the list's order, but it also swallows a component listed
// twice. The test therefore compares the raw list's size as well.
std::set<const Component*> listed(Scene& scene) {
    std::set<const Component*> out;
    for (Component* c : scene.activeOf<Marker>()) out.insert(c);
    return out;
}

// The reference answer. The expected counts hold only if this walk leaves out markers on inactive
// objects, as it must for the comparison with the active list to mean anything.
std::set<const Component*> walked(const Scene& scene) {
    std::set<const Component*> out;
    for (Marker* m : scene.findAll<Marker>()) out.insert(m);
    return out;
}

struct Tree {
    GameObject* root;
    GameObject* child;
    GameObject* grandchild;
};

// Makes a chain, not siblings, with one marker on each object: turning off the child also silences
// the grandchild and leaves 1 of 3, while turning off the root leaves none.
Tree build(Scene& scene) {
    GameObject& root = scene.createObject("root");
    GameObject& child = scene.createObject("child", &root.transform());
    GameObject& grandchild = scene.createObject("grandchild", &child.transform());
    for (GameObject* o : {&root, &child, &grandchild}) o->addComponent<Marker>();
    return {&root, &child, &grandchild};
}

// The fixed count guards against the list and the walk being wrong in the same way, which
// comparing them with each other would not show.
struct ActiveCase {
    const char* what;
    std::function<void(Engine&, Tree&)> change;
    std::size_t expectedCount;
};

const ActiveCase kCases[] = {
    {"all active", [](Engine&, Tree&) {}, 3},
    {"a parent turned off takes its children", [](Engine&, Tree& t) { t.child->setActive(false); }, 1},
    {"turned back on, they come back",
     [](Engine&, Tree& t) {
         t.root->setActive(false);
         t.root->setActive(true);
     },
     3},
    {"a child off under a parent off stays off when the parent comes back",
     [](Engine&, Tree& t) {
         // The grandchild's own switch is off before the root's, so the root's return brings back
         // only the root and the child: 2.
         t.grandchild->setActive(false);
         t.root->setActive(false);
         t.root->setActive(true);
     },
     2},
    {"a component added to an active object joins",
     [](Engine&, Tree& t) { t.grandchild->addComponent<Marker>(); }, 4},
    {"a component added to an inactive object waits",
     [](Engine&, Tree& t) {
         t.child->setActive(false);
         t.grandchild->addComponent<Marker>();
     },
     1},
    {"a destroyed object leaves at the end of the frame",
     [](Engine& e, Tree& t) {
         t.child->destroy();
         // destroy() takes effect when the frame ends, so one step is needed before the child and
         // its grandchild are gone and only the root's marker is left.
         e.step();
     },
     1},
    {"an object made inactive, then activated with a child made meanwhile",
     [](Engine&, Tree& t) {
         t.root->setActive(false);
         // Made under a parent that is inactive only through the root. The root's return must
         // reach it too: the three markers of the tree plus this one give 4.
         GameObject& late = t.root->scene().createObject("late", &t.child->transform());
         late.addComponent<Marker>();
         t.root->setActive(true);
     },
     4},
    {"a hook that turns its object back off leaves it out",
     [](Engine&, Tree& t) {
         t.child->setActive(false);
         // Added while the child is off, so that its hook runs inside the setActive(true) below
         // and switches the object off in the middle of that activation. The grandchild goes with
         // it, leaving the root.
         t.child->addComponent<Refuser>();
         t.child->setActive(true);
     },
     1},
};

TEST(SceneActiveLists, FollowActivationAndLifetime) {
    // Asked first, the list exists before any object and has to follow each change; otherwise the
    // first request comes after the change and has to find the right state then.
    for (const bool askedFirst : {true, false}) {
        for (const ActiveCase& c : kCases) {
            Engine engine;
            Scene& scene = engine.scene();
            if (askedFirst) (void)scene.activeOf<Marker>();  // kept from before the objects exist
            Tree tree = build(scene);
            c.change(engine, tree);
            const std::set<const Component*> expected = walked(scene);
            EXPECT_EQ(expected.size(), c.expectedCount) << c.what;
            EXPECT_EQ(listed(scene), expected) << c.what << (askedFirst ? ", list kept from the start" : "");
            EXPECT_EQ(scene.activeOf<Marker>().size(), expected.size()) << c.what << ": listed once each";
        }
    }
}

TEST(SceneActiveLists, SerialsKeepTheOrderOfCreation) {
    Engine engine;
    Scene& scene = engine.scene();
    std::vector<Marker*> made;
    for (int i = 0; i < 6; ++i) made.push_back(&scene.createObject("o").addComponent<Marker>());
    // Turning some off and on again reorders the list, not the serials.
    made[1]->gameObject().setActive(false);
    made[4]->gameObject().setActive(false);
    made[1]->gameObject().setActive(true);
    std::vector<Component*> active(scene.activeOf<Marker>().begin(), scene.activeOf<Marker>().end());
    std::sort(active.begin(), active.end(), [](const Component* a, const Component* b) { return a->serial() < b->serial(); });
    // Object 4 stays off and is missing. Object 1 is back between 0 and 2, because its serial did
    // not change while it was off.
    const std::vector<Component*> expected{made[0], made[1], made[2], made[3], made[5]};
    EXPECT_EQ(active, expected);
}

}  // namespace
