/*
 * Pins down when the engine calls a behaviour's hooks and in which order. Small behaviours append
 * their hook names to a list owned by the test; the test changes the scene, runs frames with
 * Engine::step() and compares the list with the expected one. The list is a reference inside the
 * components, so it is declared before the engine and destroyed after it. Many tests clear it
 * after a first frame, to leave out the one-time Awake, OnEnable and Start calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Writes the tag followed by the hook name, such as "a.Update", for each hook it receives. Several
// recorders can share one list, and the tags then show how their calls interleave.
class Recorder : public Behaviour {
public:
    explicit Recorder(Calls& calls, std::string tag = "") : calls_(calls), tag_(std::move(tag)) {}

protected:
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

private:
    void log(const char* hook) { calls_.push_back(tag_ + hook); }
    Calls& calls_;
    std::string tag_;
};

// The script is a plain function pointer, so its lambda can capture nothing and works only on the
// engine and object passed in. The expected list holds all calls from the object's creation to the
// script's end.
struct LifecycleCase {
    const char* name;
    void (*script)(Engine&, GameObject&);
    Calls expected;
};

const LifecycleCase kCases[] = {
    {"created active: one frame",
     [](Engine& e, GameObject&) { e.step(); },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}},
    {"created inactive, then activated",
     [](Engine& e, GameObject& o) {
         // This frame passes while the object is inactive and must add nothing to the list; even
         // Awake waits for the activation.
         e.step();
         o.setActive(true);
         e.step();
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}},
    {"deactivated stops updates",
     [](Engine& e, GameObject& o) {
         e.step();
         o.setActive(false);
         e.step();
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable"}},
    {"reactivated: OnEnable again, no second Awake or Start",
     [](Engine& e, GameObject& o) {
         e.step();
         // Both switches happen between two frames, yet OnDisable and OnEnable are each expected:
         // the pair is not cancelled out.
         o.setActive(false);
         o.setActive(true);
         e.step();
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnEnable", "Update", "LateUpdate"}},
    {"destroyed while active: deferred to the frame's end",
     [](Engine& e, GameObject& o) {
         e.step();
         // The next step still runs Update and LateUpdate on the object; OnDisable and OnDestroy
         // follow at the end of that same frame.
         o.destroy();
         e.step();
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}},
    {"parent deactivated",
     [](Engine& e, GameObject& o) {
         e.step();
         // The object's own flag is left on. It goes quiet only because its parent is off, and
         // OnDisable must reach it all the same.
         o.transform().parent()->gameObject().setActive(false);
         e.step();
     },
     {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable"}},
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
    const LifecycleCase& c = GetParam();
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& parent = engine.scene().createObject("parent");
    // The starting state is read from the case's name: a case whose name begins with "created
    // inactive" gets an inactive object. Rewording such a name changes what the case tests.
    const bool startsInactive = std::string(c.name).starts_with("created inactive");
    GameObject& object = engine.scene().createObject("object", &parent.transform(), !startsInactive);
    object.addComponent<Recorder>(calls);
    c.script(engine, object);
    // Compared while the engine is still alive, so the hooks of its teardown are not part of the
    // expected lists.
    EXPECT_EQ(calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifecycleOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "parent deactivated" becomes
                             // "parent_deactivated". Two case names must not become equal this
                             // way, because the suite needs unique ones. The cast to unsigned char
                             // is there because isalnum is undefined for negative values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Lifecycle, EveryUpdateRunsBeforeAnyLateUpdate) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    engine.scene().createObject("a").addComponent<Recorder>(calls, "a.");
    engine.scene().createObject("b").addComponent<Recorder>(calls, "b.");
    engine.step();
    // Drops the first frame's Awake, OnEnable and Start calls, so that only a settled frame is
    // compared.
    calls.clear();
    engine.step();
    EXPECT_EQ(calls, (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, ActivationCascadesToChildrenButKeepsTheirOwnFlag) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& root = engine.scene().createObject("root", nullptr, false);
    GameObject& on = engine.scene().createObject("on", &root.transform());
    // Two separate reasons to be inactive: "on" is held back only by its root, "off" by its own
    // flag as well.
    GameObject& off = engine.scene().createObject("off", &root.transform(), false);
    on.addComponent<Recorder>(calls, "on.");
    off.addComponent<Recorder>(calls, "off.");
    EXPECT_FALSE(on.activeInHierarchy());
    EXPECT_TRUE(on.activeSelf());

    root.setActive(true);
    EXPECT_TRUE(on.activeInHierarchy());
    EXPECT_FALSE(off.activeInHierarchy());
    // The child that is still off has not had even its Awake; the cascade passes over it.
    EXPECT_EQ(calls, (Calls{"on.Awake", "on.OnEnable"}));
}

TEST(Lifecycle, DestroyedObjectReadsAbsentThroughRefs) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& object = engine.scene().createObject("doomed");
    GameObject& child = engine.scene().createObject("child", &object.transform());
    Recorder& recorder = child.addComponent<Recorder>(calls);
    const Ref<GameObject> objectRef(object);
    const Ref<Transform> childTransform(child.transform());
    const Ref<Recorder> componentRef(recorder);
    // Kept only to compare addresses with the refs. After the step below this pointer dangles and
    // must not be dereferenced.
    const Transform* const childAddress = &child.transform();
    const Transform* const otherAddress = &engine.scene().createObject("other").transform();
    EXPECT_TRUE(childTransform == childAddress);
    EXPECT_FALSE(childTransform == otherAddress);
    EXPECT_FALSE(childTransform == static_cast<const Transform*>(nullptr));

    object.destroy();
    EXPECT_TRUE(objectRef) << "destruction is deferred to the end of the frame";
    // Runs the end of the frame, where the destruction takes place. It takes the child and its
    // component along with the parent, so all three refs must read as absent.
    engine.step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef, nullptr);
    EXPECT_FALSE(childTransform == childAddress) << "a destroyed target equals no address, not even its old one";
    EXPECT_TRUE(childTransform == static_cast<const Transform*>(nullptr));
    EXPECT_EQ(engine.scene().roots().size(), 1u);  // the other object
}

TEST(Lifecycle, FindActiveUsesTheRegistryAndSkipsInactiveObjects) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& hidden = engine.scene().createObject("hidden", nullptr, false);
    hidden.addComponent<Recorder>(calls);
    EXPECT_EQ(engine.scene().findActive<Recorder>(), nullptr);
    hidden.setActive(true);
    EXPECT_EQ(engine.scene().findActive<Recorder>(), hidden.getComponent<Recorder>());
}

// Turns on another behaviour from its own Awake.
class Enabler : public Behaviour {
public:
    // Must be set before the object is activated, because Awake uses it without a null check.
    Behaviour* target = nullptr;

protected:
    void Awake() override { target->setEnabled(true); }
};

TEST(Lifecycle, ABehaviourEnabledFromAnEarlierSiblingsAwakeGetsAwakeBeforeOnEnable) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    // Created inactive so that no Awake runs while the two components are added and connected.
    GameObject& object = engine.scene().createObject("object", nullptr, false);
    Enabler& enabler = object.addComponent<Enabler>();
    Recorder& target = object.addComponent<Recorder>(calls);
    // With the target disabled, it is the Enabler's Awake that switches it on, in the middle of
    // the activation. The activation then comes to the target too, and Awake and OnEnable must
    // still each run once, in that order.
    target.setEnabled(false);
    enabler.target = &target;
    object.setActive(true);
    EXPECT_EQ(calls, (Calls{"Awake", "OnEnable"}));
    engine.step();
    EXPECT_EQ(calls, (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

// Moves its own object to another parent from OnDestroy, as a pooled effect going home might.
class LeavesOnDestroy : public Recorder {
public:
    LeavesOnDestroy(Calls& calls, std::string tag, Transform& home) : Recorder(calls, std::move(tag)), home_(home) {}

protected:
    void OnDestroy() override {
        // Logged before the move, so the call is on record whatever the change of parent leads to.
        Recorder::OnDestroy();
        // Takes the object out of its old parent's children while that parent is being destroyed.
        // A loop walking the live child list by index would then skip the next sibling.
        transform().setParent(&home_);
    }

private:
    Transform& home_;
};

TEST(Lifecycle, EveryChildOfADestroyedObjectGetsOnDestroyEvenWhenOneLeavesFromItsHook) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& home = engine.scene().createObject("home");
    GameObject& doomed = engine.scene().createObject("doomed");
    // The one that leaves comes first, so that b and c are the siblings at risk of being passed
    // over.
    engine.scene().createObject("a", &doomed.transform()).addComponent<LeavesOnDestroy>(calls, "a.", home.transform());
    engine.scene().createObject("b", &doomed.transform()).addComponent<Recorder>(calls, "b.");
    engine.scene().createObject("c", &doomed.transform()).addComponent<Recorder>(calls, "c.");
    engine.step();
    calls.clear();
    doomed.destroy();
    engine.step();
    // Only the OnDestroy calls matter here; the last frame's updates and the OnDisable calls are
    // filtered out.
    std::erase_if(calls, [](const std::string& c) { return !c.ends_with("OnDestroy"); });
    EXPECT_EQ(calls, (Calls{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
}

// Looks for a Recorder through the engine when it goes away, as a singleton lookup does.
class LooksUpOnTeardown : public Behaviour {
public:
    explicit LooksUpOnTeardown(int& found) : found_(found) {}

protected:
    void OnDisable() override { lookUp(); }
    void OnDestroy() override { lookUp(); }

private:
    void lookUp() {
        // Counts the searches that come back empty. Reaching the count at all needs
        // Engine::instance() and its scene to be usable while the engine is being torn down.
        if (Engine::instance()->scene().findActive<Recorder>() == nullptr) ++found_;
    }
    int& found_;
};

TEST(Lifecycle, HooksRunByTheEnginesTeardownCanStillSearchTheScene) {
    int emptySearches = 0;  // outlives the engine, whose teardown still calls hooks
    {
        // The inner scope ends the engine's life before the count is checked.
        Engine engine;
        engine.scene().createObject("looker").addComponent<LooksUpOnTeardown>(emptySearches);
        engine.step();
    }
    // One empty search from OnDisable and one from OnDestroy. A hook left out by the teardown
    // would leave the count lower.
    EXPECT_EQ(emptySearches, 2);
}

}  // namespace

namespace {

// Many behaviours, some destroyed (their places closed up at the frame's end), some disabled
// and enabled again, some added later: the survivors keep updating in creation order and each
// one's own state, never a neighbour's.
TEST(Lifecycle, UpdatesFollowCreationOrderAcrossDestroysDisablesAndLaterAdditions) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    std::vector<GameObject*> objects;
    std::vector<Recorder*> recorders;
    for (const char* tag : {"a", "b", "c", "d", "e", "f"}) {
        GameObject& object = engine.scene().createObject(tag);
        recorders.push_back(&object.addComponent<Recorder>(calls, std::string(tag) + "."));
        objects.push_back(&object);
    }
    engine.step();
    // Reduces the list to the tags that updated, in order: "a.Update" gives "a". The dot in the
    // suffix matters, because "a.LateUpdate" ends with "Update" as well.
    const auto updates = [&calls] {
        Calls only;
        for (const std::string& call : calls)
            if (call.ends_with(".Update")) only.push_back(call.substr(0, call.find('.')));
        return only;
    };
    // Indices 1 and 3 are b and d. Their pointers stay in both vectors after the next step and
    // must not be used again; the remaining entries keep their indices.
    objects[1]->destroy();
    objects[3]->destroy();
    engine.step();  // b and d still update this frame, then go
    // Index 2 is c, disabled on the component while its object stays active. Below, e is switched
    // off through its object instead, so both ways of going quiet are covered.
    recorders[2]->setEnabled(false);
    GameObject& late = engine.scene().createObject("g");
    late.addComponent<Recorder>(calls, "g.");
    calls.clear();
    engine.step();
    // g was added after the last step and has its Start and its first Update within this one
    // frame.
    EXPECT_EQ(updates(), (Calls{"a", "e", "f", "g"}));
    recorders[2]->setEnabled(true);
    objects[4]->setActive(false);
    calls.clear();
    engine.step();
    // c returns to its old place between a and f, not to the end of the list.
    EXPECT_EQ(updates(), (Calls{"a", "c", "f", "g"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.Start"), 0) << "started once, long ago";
    // a goes while e is inactive, so the places close up around a sleeping behaviour. When e
    // wakes, it must still come between c and f.
    objects[0]->destroy();
    engine.step();
    objects[4]->setActive(true);
    calls.clear();
    engine.step();
    EXPECT_EQ(updates(), (Calls{"c", "e", "f", "g"}));
    // The survivors are c, e, f and g. Six were created at first, one came later and three were
    // destroyed: 6 + 1 - 3 = 4.
    EXPECT_EQ(engine.scene().behaviourCount(), 4u);
}

// The scene calls only the per-frame hooks a type overrides: however an override is
// declared, it must still run, and in creation order.
class PublicHooks : public Behaviour {
public:
    explicit PublicHooks(Calls& calls) : calls_(calls) {}
    void Update() override { calls_.push_back("public.Update"); }
    void LateUpdate() override { calls_.push_back("public.LateUpdate"); }

private:
    Calls& calls_;
};

// Its Update is private. A virtual call through the base still reaches it, but code outside the
// class cannot name PrivateHooks::Update, so a test for overrides that relies on naming it would
// fail here.
class PrivateHooks : public Behaviour {
public:
    explicit PrivateHooks(Calls& calls) : calls_(calls) {}

private:
    void Update() override { calls_.push_back("private.Update"); }
    Calls& calls_;
};

/// A base that turns the late update into a hook of its own, as the game's scripts do.
class ForwardingBase : public Behaviour {
protected:
    virtual void OnLate() = 0;

private:
    // Private and final, and declared in the middle of the hierarchy: the concrete class has no
    // LateUpdate of its own, yet the scene must count it as overriding one.
    void LateUpdate() final { OnLate(); }
};

class Forwarded : public ForwardingBase {
public:
    explicit Forwarded(Calls& calls) : calls_(calls) {}

protected:
    void OnLate() override { calls_.push_back("forwarded.LateUpdate"); }

private:
    Calls& calls_;
};

// Overrides no per-frame hook, so after its Start it must not appear in the list again.
class StartOnly : public Behaviour {
public:
    explicit StartOnly(Calls& calls) : calls_(calls) {}

protected:
    void Start() override { calls_.push_back("quiet.Start"); }

private:
    Calls& calls_;
};

TEST(Lifecycle, EveryOverriddenFrameHookRunsWhateverItsAccess) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    GameObject& object = engine.scene().createObject("hooks");
    object.addComponent<StartOnly>(calls);
    object.addComponent<PrivateHooks>(calls);
    object.addComponent<Forwarded>(calls);
    object.addComponent<PublicHooks>(calls);
    engine.step();
    // All starts come first, then all updates, then all late updates, each group in the order the
    // components were added. Forwarded has no Update and PrivateHooks no LateUpdate, so each is in
    // one group only.
    EXPECT_EQ(calls, (Calls{"quiet.Start", "private.Update", "public.Update", "forwarded.LateUpdate",
                            "public.LateUpdate"}));
    // Off and on again makes the scene take the components up a second time. "quiet.Start" must
    // not return, and the hooks found at first must all still be called.
    object.setActive(false);
    object.setActive(true);
    calls.clear();
    engine.step();
    EXPECT_EQ(calls, (Calls{"private.Update", "public.Update", "forwarded.LateUpdate", "public.LateUpdate"}))
        << "reactivation keeps what each one overrides";
}

TEST(Lifecycle, VersionsMoveExactlyWhenWhoIsAliveOrWhatIsRegisteredMayHaveChanged) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& root = scene.createObject("root");
    GameObject& child = scene.createObject("child", &root.transform());
    GameObject& off = scene.createObject("off", &root.transform(), false);
    // Settles the new objects first, so that the steps below measure only their own changes.
    engine.step();
    struct Step {
        const char* what;
        std::function<void()> act;
        // Whether each version is expected to change during the step. Activity covers who is
        // active in the hierarchy, registry which components exist; switching objects on or off
        // moves only the first.
        bool activity, registry;
    };
    // The steps build on each other and must stay in this order: switching the child off counts as
    // no change only because its parent is already off by then. The destroy comes last because it
    // leaves the child reference dangling.
    const Step steps[] = {
        {"a component added", [&] { child.addComponent<StartOnly>(calls); }, true, true},
        {"a transform moved", [&] { child.transform().setPosition({3, 4, 0}); }, false, false},
        {"an inactive object switched off again", [&] { off.setActive(false); }, false, false},
        {"the parent deactivated: its children follow", [&] { root.setActive(false); }, true, false},
        {"a child switched off while its parent is off", [&] { child.setActive(false); }, false, false},
        {"the parent back, the child still off", [&] { root.setActive(true); }, true, false},
        {"the child back on", [&] { child.setActive(true); }, true, false},
        {"a frame with nothing changing", [&] { engine.step(); }, false, false},
        {"an object destroyed", [&] { child.destroy(); engine.step(); }, true, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t activity = scene.activityVersion();
        const std::uint64_t registry = scene.registryVersion();
        step.act();
        // Only whether the version differs is compared, not by how much, so one action may raise
        // it more than once.
        EXPECT_EQ(scene.activityVersion() != activity, step.activity) << step.what;
        EXPECT_EQ(scene.registryVersion() != registry, step.registry) << step.what;
    }
}

/// Logs its hooks by index and runs what a test gives it from its Start and Update.
class Scripted : public Behaviour {
public:
    Scripted(Calls& calls, int index) : calls_(calls), index_(index) {}
    // Both may stay empty, in which case the hook only logs. Tests set them after addComponent,
    // which is early enough because Start and Update do not run before the next step.
    std::function<void()> onStart, onUpdate;

protected:
    void Start() override {
        // Starts are logged as "start 3" and updates as plain "3", so the two can be told apart in
        // one list.
        calls_.push_back("start " + std::to_string(index_));
        if (onStart) onStart();
    }
    void Update() override {
        calls_.push_back(std::to_string(index_));
        if (onUpdate) onUpdate();
    }

private:
    Calls& calls_;
    int index_;
};

TEST(Lifecycle, AmongManySleepersTheAwakeUpdateInOrderAndSeeChangesMadeThisFrame) {
    Calls calls;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    std::vector<GameObject*> objects;
    std::vector<Scripted*> scripts;
    for (int i = 0; i < 40; ++i) {
        GameObject& object = engine.scene().createObject("o" + std::to_string(i));
        scripts.push_back(&object.addComponent<Scripted>(calls, i));
        objects.push_back(&object);
    }
    engine.step();  // every one started
    // Five of forty stay awake, with gaps of different lengths between them. Updates must skip the
    // sleepers without losing the order.
    const std::set<int> awake{3, 17, 18, 33, 39};
    for (int i = 0; i < 40; ++i)
        if (!awake.contains(i)) objects[static_cast<std::size_t>(i)]->setActive(false);
    // 3 wakes a sleeper beside it and one further on, and sends a later one to sleep.
    scripts[3]->onUpdate = [&] {
        // 5 and 30 come after 3 in creation order, so they still get their update in this frame.
        // 18 goes to sleep before its turn and gets none.
        objects[5]->setActive(true);
        objects[30]->setActive(true);
        objects[18]->setActive(false);
    };
    calls.clear();
    engine.step();
    EXPECT_EQ(calls, (Calls{"3", "5", "17", "30", "33", "39"}));

    // A behaviour that comes alive for the first time during the starts, before the one that
    // woke it: started on the next frame.
    GameObject& late = engine.scene().createObject("late", nullptr, false);
    // Created before the waker, so its place in the order of starts comes first, although it is
    // still inactive when the frame begins.
    late.addComponent<Scripted>(calls, 40);
    GameObject& waker = engine.scene().createObject("waker");
    waker.addComponent<Scripted>(calls, 41).onStart = [&] { late.setActive(true); };
    // Without this, 3 would set the same three objects again in each of the following frames.
    scripts[3]->onUpdate = nullptr;
    calls.clear();
    engine.step();
    // 40 came alive during the start of 41, when its own turn had passed. It gets neither Start
    // nor Update in this frame, because an Update must not come before the Start.
    EXPECT_EQ(calls, (Calls{"start 41", "3", "5", "17", "30", "33", "39", "41"}));
    calls.clear();
    engine.step();
    // 40 has its Start first and then updates in creation order, before 41, although it woke
    // later.
    EXPECT_EQ(calls, (Calls{"start 40", "3", "5", "17", "30", "33", "39", "40", "41"}));
}

}  // namespace
