// The screen host both applications show their screens in, and the command
// table their screens and keys run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/ScreenHost.h"
#include "core/Service.h"
#include "platform/Input.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"

namespace {

// Each case gives an event code and a sender, then whether dispatch answers and which command ran.
// A row runs only for the event kind it was bound for: bind answers activation and bindSelection
// answers a selection change. So a swapped event, a focus event, an unbound name or a null sender
// runs nothing and returns false.
TEST(CommandTable, ControlsRunTheRowOfTheirNameForTheirEvent) {
    CommandTable table;
    std::vector<std::string> ran;
    table.bind("onGo", [&] { ran.push_back("go"); });
    table.bindSelection("list", [&] { ran.push_back("list"); });
    UIControl go(nullptr, "onGo"), list(nullptr, "list"), other(nullptr, "other");
    struct Case {
        int code;
        UIControl* sender;
        bool answered;
        const char* ran;
    };
    const Case cases[] = {
        {kEventActivated, &go, true, "go"},       {kEventSelectionChanged, &list, true, "list"},
        {kEventSelectionChanged, &go, false, ""}, {kEventActivated, &list, false, ""},
        {kEventFocusGained, &go, false, ""},      {kEventActivated, &other, false, ""},
        {kEventActivated, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // Clearing first means ran[0] can only show what this case's dispatch ran.
        ran.clear();
        EXPECT_EQ(table.dispatch(c.code, c.sender), c.answered) << c.code << " " << (c.sender ? c.sender->name() : "");
        EXPECT_EQ(ran.empty() ? "" : ran[0], std::string(c.ran));
    }
}

// bindKey only names a row, so F2 and run("undo") reach the same lambda and undone ends at 2. F3
// names a row that was never bound, and F4 was never given to bindKey, so both return false.
TEST(CommandTable, AKeyRunsTheSameCommandAsItsMenuItem) {
    CommandTable table;
    int undone = 0;
    table.bind("undo", [&] { ++undone; });
    table.bindKey(vk::F2, "undo");
    table.bindKey(vk::F3, "unbound");
    EXPECT_TRUE(table.runKey(vk::F2));
    EXPECT_TRUE(table.run("undo"));
    EXPECT_EQ(undone, 2);
    EXPECT_FALSE(table.runKey(vk::F3)) << "a key whose command is not bound does nothing";
    EXPECT_FALSE(table.runKey(vk::F4));
    EXPECT_FALSE(table.run("onMissing"));
}

// The first run replaces its own row while that row is running. The second run must reach the
// replacement, so the total is 1 + 10 = 11.
TEST(CommandTable, ACommandMayRebindItsOwnRow) {
    CommandTable table;
    int runs = 0;
    table.bind("reload", [&] {
        ++runs;
        table.bind("reload", [&] { runs += 10; });
    });
    EXPECT_TRUE(table.run("reload"));
    EXPECT_TRUE(table.run("reload"));
    EXPECT_EQ(runs, 11);
}

// The fixture serves as both the default listener and the cursor handed to the host. Its overrides
// do nothing because these tests only compare pointers and counters.
class ScreenHostTest : public ::testing::Test, public UIEvent, public UICursor {
protected:
    void onEvent(int, UIControl*) override {}
    void setShape(int) override {}
    UIManager manager;
    // The host is never given manager directly, so the tests depend on this scoped service making
    // manager the UIManager in force for each test.
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce{manager};
};

TEST_F(ScreenHostTest, LendsTheUiManagerTheApplicationsServicesWhileItLives) {
    int clicks = 0;
    {
        // The host's options are a key-state query that is true only for Control, a click
        // callback, and then the fixture as listener and cursor. The assertions show the host
        // wires all of these into the manager.
        ScreenHost host({[](int key) { return key == vk::Control; }, [&] { ++clicks; }, this, this});
        EXPECT_EQ(manager.defaultListener, this);
        EXPECT_TRUE(manager.isKeyDown(vk::Control));
        EXPECT_FALSE(manager.isKeyDown(vk::Shift));
        manager.click();
        EXPECT_EQ(clicks, 1);
    }
    // Leaving the scope must unhook the listener, the key query and the click callback, as the
    // next three checks show.
    EXPECT_EQ(manager.defaultListener, nullptr);
    EXPECT_FALSE(manager.isKeyDown(vk::Control));
    manager.click();
    EXPECT_EQ(clicks, 1) << "no click once the host is gone";
}

TEST_F(ScreenHostTest, AScreenShownAgainGetsItsFocusBack) {
    // Only the listener is given; the key query, click callback and cursor are null.
    ScreenHost host({nullptr, nullptr, this, nullptr});
    UILayout first(this), second(this);
    // first marks no control for focus, while second marks c with focus="1".
    first.loadLayoutText("first.yml", "<layout><edit name=\"a\"/><br><edit name=\"b\"/></layout>");
    second.loadLayoutText("second.yml", "<layout><edit name=\"c\" focus=\"1\"/></layout>");
    host.show(&first);
    EXPECT_EQ(host.shown(), &first);
    UIControl* b = first.findControl("b");
    ASSERT_NE(b, nullptr);
    // Focus is moved by hand so that the host must remember b itself, rather than fall back on the
    // screen's initial focus.
    b->setFocus();
    EXPECT_EQ(host.focusEnd(), b);
    host.show(&second);
    EXPECT_EQ(host.focusEnd(), second.findControl("c")) << "the new screen's first focus";
    host.show(&first);
    EXPECT_EQ(host.focusEnd(), b) << "the focus it had when hidden";
    // Showing null leaves no screen shown.
    host.show(nullptr);
    EXPECT_EQ(host.shown(), nullptr);
}

TEST_F(ScreenHostTest, ThePointerReachesTheScreenThroughTheBox) {
    ScreenHost host({nullptr, nullptr, this, nullptr});
    // A window twice as wide as the screens' shape: the box sits in its middle.
    host.resize(1600, 600);
    // The screens are 800 x 600, so a 1600 x 600 window keeps the scale at 1:1 and widens the
    // space to 1600, which puts the box at 400..1200. Window x 800 becomes 800 - 400 = 400, and x
    // 400 becomes 0.
    host.mouseMove(800, 300);
    EXPECT_FLOAT_EQ(manager.mouseX, 400.0f);
    EXPECT_FLOAT_EQ(manager.mouseY, 300.0f);
    host.mouseMove(400, 0);
    EXPECT_FLOAT_EQ(manager.mouseX, 0.0f);
}

}  // namespace
