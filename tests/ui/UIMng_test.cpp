/*
 * Exercises the UI manager with tiny dialog and menu classes instead of the game's screens. The
 * fixture writes one JSON template per class into a temporary folder, loads them through a content
 * library and hands the resulting list to the manager. Tests then open and close screens through
 * the static functions of each class and read the outcome from its instance, its canvas sort order
 * and the manager's lists. A closed dialog lives on until the frame ends, so a test steps the
 * engine before it expects the instance to be gone.
 */
#include "ui/UIMng.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "ui/Dialog.h"

namespace {

namespace fs = std::filesystem;

// Global because the dialog that raises it is built from a template, out of the test's reach; the
// fixture sets it back to 0 for each test.
int backPresses = 0;

struct DlgA : Dialog<DlgA> {};
struct DlgB : Dialog<DlgB> {};
struct DlgC : Dialog<DlgC> {};
// With isDestroy off, closing only deactivates the object, and the next open reuses it.
struct DlgKeep : Dialog<DlgKeep> {
    DlgKeep() { isDestroy = false; }
};
// The override only counts and does not call the base, so the back key leaves this dialog open.
struct DlgNoCancel : Dialog<DlgNoCancel> {
    DlgNoCancel() { isCancel = false; }
    void OnBackPressed() override { ++backPresses; }
};
struct DlgDerived : DlgA {};  // a subclass of DlgA: its template must not serve DlgA
// Has neither a template nor a registered component, so opening it must fail.
struct DlgMissing : Dialog<DlgMissing> {};

struct MenuA : Menu<MenuA> {};
// Leaves the menus below it visible, and lets a menu opened above it hide those further down as
// well.
struct MenuB : Menu<MenuB> {
    MenuB() { isDisableUnderneath = false; }
};
struct MenuTop : Menu<MenuTop> {};

struct UIMngFixture : ::testing::Test {
    // Process id and test name together give each test a folder of its own, even when several
    // processes run at once.
    fs::path root = fs::temp_directory_path() / ("runner-uimng-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::Input input{960, 540};
    engine::Engine engine;
    std::unique_ptr<engine::content::ContentLibrary> library;
    UIMng* manager = nullptr;

    UIMngFixture() {
        // The templates must be on disk before the manager's configuration loads them. Each pairs
        // a Canvas, which order() reads, with the class under test.
        for (const char* name : {"DlgA", "DlgB", "DlgC", "DlgKeep", "DlgNoCancel", "MenuA", "MenuB", "MenuTop"})
            write(std::string("templates/ui/") + name + ".json",
                  std::string(R"({"components": [{"type": "Canvas"}, {"type": ")") + name + R"("}]})");
        // The leading 0 sorts this file ahead of DlgA.json, so a lookup that accepted subclasses
        // would meet DlgDerived first.
        write("templates/ui/0derived.json", R"({"components": [{"type": "Canvas"}, {"type": "DlgDerived"}]})");
        library = std::make_unique<engine::content::ContentLibrary>(root);
        engine::content::addEngineContent(*library);
        auto& c = library->components();
        // The names registered here must equal the "type" values in the JSON above.
        c.add<DlgA>("DlgA");
        c.add<DlgB>("DlgB");
        c.add<DlgC>("DlgC");
        c.add<DlgKeep>("DlgKeep");
        c.add<DlgNoCancel>("DlgNoCancel");
        c.add<DlgDerived>("DlgDerived");
        c.add<MenuA>("MenuA");
        c.add<MenuB>("MenuB");
        c.add<MenuTop>("MenuTop");
        engine.addService(input);

        // The object stays inactive until the configuration and the menu list are filled in.
        engine::GameObject& object = engine.scene().createObject("ui", nullptr, false);
        manager = &object.addComponent<UIMng>();
        manager->uiCfg = std::make_shared<UICfg>();
        manager->uiCfg->isLoad = true;
        manager->uiCfg->path = "ui";
        manager->uiCfg->Load(*library);
        // Menu templates are picked out by name and stay in the dialog list too.
        for (const auto& t : manager->uiCfg->dialogs)
            if (t->name().starts_with("Menu")) manager->menus.push_back(t);
        object.setActive(true);
        backPresses = 0;
    }
    ~UIMngFixture() override { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    // -1 means not open; open dialogs start at 1, so the two cannot be confused.
    template <class T>
    static int order() {
        return T::Instance() ? T::Instance()->canvas()->sortOrder() : -1;
    }
    // The injected key is handled in the frame that follows, so one step delivers it.
    void back() {
        input.injectBack();
        engine.step();
    }
};

// The order depends on what is open now, not on a running counter: A takes 1 and B 2, and once B
// is gone C gets 1 + 1 = 2. Reopening A then lifts it to 2 + 1 = 3.
TEST_F(UIMngFixture, EachOpenGoesOneAboveTheHighestOpen) {
    DlgA::Open();
    DlgB::Open();
    EXPECT_EQ(order<DlgA>(), 1);
    EXPECT_EQ(order<DlgB>(), 2);
    DlgB::Close();
    EXPECT_NE(DlgB::Instance(), nullptr) << "destroyed at the end of the frame";
    engine.step();
    EXPECT_EQ(DlgB::Instance(), nullptr);
    DlgC::Open();
    EXPECT_EQ(order<DlgC>(), 2);

    DlgA::Open();  // already open: keeps its place, goes to the top
    EXPECT_EQ(order<DlgA>(), 3);
    const auto open = manager->openDialogs();
    ASSERT_EQ(open.size(), 2u);
    // Reopening changes only the draw order; A is still first in the list.
    EXPECT_EQ(open[0], DlgA::Instance());
    // Named bottom to top: by draw order, not by list order.
    EXPECT_EQ(manager->openDialogClasses(),
              (std::vector<std::string>{"(anonymous namespace)::DlgC", "(anonymous namespace)::DlgA"}));
}

// List order and draw order differ on purpose: the list stays A, B, C, while reopening B makes the
// drawing order A, C, B.
TEST_F(UIMngFixture, BackKeyGoesToTheLastListedDialogAboveTheFirst) {
    DlgA::Open();
    back();
    EXPECT_NE(DlgA::Instance(), nullptr) << "a single dialog never gets the back key";

    DlgB::Open();
    DlgC::Open();
    DlgB::Open();  // A 1, B 4, C 3
    back();
    engine.step();
    EXPECT_EQ(DlgC::Instance(), nullptr) << "C is the last listed above A, although B is drawn higher";
    EXPECT_NE(DlgB::Instance(), nullptr);
}

TEST_F(UIMngFixture, ADialogCanAnswerTheBackKeyItsOwnWay) {
    DlgA::Open();
    DlgNoCancel::Open();
    back();
    EXPECT_EQ(backPresses, 1);
    EXPECT_NE(DlgNoCancel::Instance(), nullptr);
}

TEST_F(UIMngFixture, AKeptDialogIsDeactivatedAndReopenedAsTheSameObject) {
    DlgKeep::Open();
    // Comparing this pointer later is sound only because a kept dialog is not destroyed at the end
    // of the frame.
    DlgKeep* const first = DlgKeep::Instance();
    DlgKeep::Close();
    engine.step();
    ASSERT_EQ(DlgKeep::Instance(), first);
    EXPECT_FALSE(first->gameObject().activeSelf());
    DlgKeep::Open();
    EXPECT_EQ(DlgKeep::Instance(), first);
    EXPECT_TRUE(first->gameObject().activeSelf());
}

TEST_F(UIMngFixture, TemplatesMatchTheExactClassAndAMissingOneIsNamed) {
    DlgA::Open();
    ASSERT_NE(DlgA::Instance(), nullptr);
    EXPECT_EQ(typeid(*DlgA::Instance()), typeid(DlgA)) << "the subclass's template, listed first, is not taken";

    engine::CapturedLog log;
    DlgMissing::Open();
    EXPECT_EQ(DlgMissing::Instance(), nullptr);
    EXPECT_TRUE(log.contains("DlgMissing"));
    // The failed open adds nothing to the list; only DlgA is in it.
    EXPECT_EQ(manager->openDialogs().size(), 1u);
}

// The stack is A, B, Top. Opening Top hides B, goes on because B does not hide what is under it,
// hides A and stops there. Coming back follows the same rule: B returns, and A with it, because B
// leaves it visible.
TEST_F(UIMngFixture, MenusStackHideWhatIsUnderAndComeBackWhenDialogsClose) {
    MenuA::Open();  // hides what is under it
    MenuB::Open();
    MenuTop::Open();  // B then A deactivated; the walk stops at A
    EXPECT_FALSE(MenuB::Instance()->gameObject().activeSelf());
    EXPECT_FALSE(MenuA::Instance()->gameObject().activeSelf());

    MenuB::Close();  // not on top: nothing happens
    EXPECT_EQ(manager->openMenus().size(), 3u);

    DlgA::Open();  // a dialog above the top menu
    // The menu leaves the stack at once, but what was under it waits for the dialog to close.
    MenuTop::Close();
    EXPECT_FALSE(MenuB::Instance()->gameObject().activeSelf()) << "a dialog is above: no menu comes back";
    DlgA::Close();
    EXPECT_TRUE(MenuB::Instance()->gameObject().activeSelf());
    EXPECT_TRUE(MenuA::Instance()->gameObject().activeSelf());
}

}  // namespace
