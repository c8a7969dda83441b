// The control tree: focus with Tab and the arrow keys, event delivery, mouse
// routing with hover, capture, enter and leave, and the shown cursor.
#include <gtest/gtest.h>

#include "support/UITestSupport.h"
#include "ui/UILayout.h"
#include "ui/UITextControls.h"

namespace {

using uitest::UITest;

// Adds a 40×16 menu item at (x, y) by default; addChild takes the unique_ptr, and the returned raw
// pointer is only for the test's use.
UIMenuItem* addItem(UIControl& parent, const std::string& name, float x, float y, float w = 40, float h = 16) {
    auto* item = parent.addChild(std::make_unique<UIMenuItem>(nullptr, name, std::string(), kOpaqueWhite));
    item->setPosition(x, y);
    item->setSize(w, h);
    return item;
}

// A control that records what reaches it and answers as told.
class Probe : public UIControl {
public:
    // handles is what every mouse handler returns; with false the event goes on to the parent, as
    // the press test shows.
    explicit Probe(std::string name, bool handles = false) : UIControl(nullptr, std::move(name)), handles_(handles) {}
    bool onMouseMove(float x, float y) override { return note("move", x, y); }
    bool onMouseDown(int, float x, float y) override { return note("down", x, y); }
    bool onMouseUp(int, float x, float y) override { return note("up", x, y); }
    void onMouseEnter() override { seen.push_back(name() + " enter"); }
    void onMouseLeave() override { seen.push_back(name() + " leave"); }
    // Shared by all probes and kept across tests, so the fixture clears it in SetUp.
    static std::vector<std::string> seen;

private:
    bool note(const char* what, float x, float y) {
        char line[96];
        // %g drops trailing zeros, so whole local coordinates read as "inner move 5,15".
        std::snprintf(line, sizeof line, "%s %s %g,%g", name().c_str(), what, x, y);
        seen.push_back(line);
        return handles_;
    }
    bool handles_;
};
std::vector<std::string> Probe::seen;

// Records every shape code passed to it, in order.
class Cursor : public UICursor {
public:
    void setShape(int code) override { shapes.push_back(code); }
    std::vector<int> shapes;
};

class Controls : public UITest {
protected:
    // The default listener receives events from controls that have no listener of their own.
    void SetUp() override {
        UITest::SetUp();
        Probe::seen.clear();
        root.setSize(800, 600);
        manager.defaultListener = &recorder;
    }
    UIControl root;
};

// The label, the hidden item and the disabled item are skipped, so the Tab order is a, b, c.
TEST_F(Controls, TabCyclesThroughTheControlsThatCanTakeTheFocus) {
    UIMenuItem* a = addItem(root, "a", 0, 0);
    root.addChild(std::make_unique<UINamedText>(nullptr, "label", "text"));  // no tab stop
    UIMenuItem* hidden = addItem(root, "hidden", 0, 20);
    hidden->setVisibleFlag(false);
    UIMenuItem* b = addItem(root, "b", 0, 40);
    UIMenuItem* off = addItem(root, "off", 0, 60);
    off->setEnabled(false);
    UIMenuItem* c = addItem(root, "c", 0, 80);

    a->setFocus();
    root.keyDown(uikey::kTab);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_FALSE(a->hasFocus());
    root.keyDown(uikey::kTab);
    EXPECT_TRUE(c->hasFocus());
    root.keyDown(uikey::kTab);  // from the last back to the first
    EXPECT_TRUE(a->hasFocus());

    // Shift is seen through keys[] via the manager's keyState lambda set up in UITest.
    keys[uikey::kShift] = true;
    root.keyDown(uikey::kTab);  // nothing before the first: it stays on the first
    EXPECT_TRUE(a->hasFocus());
    c->setFocus();
    root.keyDown(uikey::kTab);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(root.focusedChild(), b);
    EXPECT_EQ(root.focusEnd(), b);
}

// Tab moves nothing while nothing in the tree has the focus.
TEST_F(Controls, WithoutFocusTabDoesNothingAndAFocusedContainerStartsAtTheFirst) {
    UIMenuItem* a = addItem(root, "a", 0, 0);
    root.keyDown(uikey::kTab);
    EXPECT_FALSE(a->hasFocus());
    // A panel that has the focus itself (no child focused yet) goes to its first child.
    UIControl* panel = root.addChild(std::make_unique<UIControl>(nullptr, "panel"));
    panel->setSize(100, 100);
    UIMenuItem* inside = addItem(*panel, "inside", 0, 0);
    inside->setVisibleFlag(false);
    panel->setFocus();
    ASSERT_TRUE(panel->hasFocus());
    inside->setVisibleFlag(true);
    root.keyDown(uikey::kTab);
    EXPECT_TRUE(inside->hasFocus());
}

TEST_F(Controls, FocusFiresEventOneToTheListenerOrTheApplication) {
    uitest::Recorder own;
    UIMenuItem* a = addItem(root, "a", 0, 0);
    UIMenuItem* b = addItem(root, "b", 0, 20);
    b->setListener(&own);
    a->setFocus();
    // A second setFocus on a focused item fires nothing; a losing the focus to b fires nothing for
    // a either.
    a->setFocus();  // already focused: nothing
    b->setFocus();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].code, kEventFocusGained);
    EXPECT_EQ(recorder.events[0].name, "a");
    ASSERT_EQ(own.events.size(), 1u);
    EXPECT_EQ(own.events[0].name, "b");
    EXPECT_FALSE(a->hasFocus());

    manager.defaultListener = nullptr;
    a->setFocus();  // no listener anywhere: the focus moves, nobody hears of it
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(Controls, SetFocusOnAContainerFocusesItsFirstVisibleEnabledChild) {
    UIControl* panel = root.addChild(std::make_unique<UIControl>(nullptr, "panel"));
    UIMenuItem* first = addItem(*panel, "first", 0, 0);
    first->setEnabled(false);
    UIMenuItem* second = addItem(*panel, "second", 0, 20);
    panel->setFocus();
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(panel->hasFocus());
    EXPECT_TRUE(root.hasFocus());
    EXPECT_EQ(root.focusEnd(), second);
    // Hiding the focused leaf takes the focus from every ancestor, and focusEnd falls back to the
    // root itself.
    second->hide();  // a hidden control takes no more keys
    EXPECT_FALSE(root.hasFocus());
    EXPECT_EQ(root.focusEnd(), &root);
}

// Centres: a (20, 8), right (120, 12), below (20, 48). Down from a: right is only 4 lower, within
// half of a's height (8), so below wins at 40.
TEST_F(Controls, ArrowKeysMoveToTheNearestControlBeyondHalfTheFocusedSize) {
    root.setArrowNavigation(true);
    // a's centre is (20, 8); half of its height is 8, half of its width 20.
    UIMenuItem* a = addItem(root, "a", 0, 0);
    UIMenuItem* right = addItem(root, "right", 100, 4);  // 4 lower: not "below"
    UIMenuItem* below = addItem(root, "below", 0, 40);
    UIMenuItem* far = addItem(root, "far", 0, 2e7f);  // too far to win
    (void)far;

    a->setFocus();
    root.keyDown(uikey::kDown);
    EXPECT_TRUE(below->hasFocus());
    root.keyDown(uikey::kDown);  // only "far" is below, at 2e7
    EXPECT_TRUE(below->hasFocus());
    // Only the distance along the direction counts: "right" (centre y 12) is
    // nearer above than "a" (centre y 8).
    root.keyDown(uikey::kUp);
    EXPECT_TRUE(right->hasFocus());
    // From right's centre x 120, a and below are both at x 20, 100 away.
    root.keyDown(uikey::kLeft);  // "a" and "below" tie; the first in order wins
    EXPECT_TRUE(a->hasFocus());
    root.keyDown(uikey::kUp);  // nothing above
    EXPECT_TRUE(a->hasFocus());
    // From a, below's x distance is 0, not beyond half of a's width (20), so only right qualifies.
    root.keyDown(uikey::kRight);
    EXPECT_TRUE(right->hasFocus());
    root.keyDown(uikey::kLeft);
    EXPECT_TRUE(a->hasFocus());

    // An item just 8 px lower is not farther than half a's height.
    below->setPosition(0, 8);
    root.keyDown(uikey::kDown);
    EXPECT_TRUE(a->hasFocus());
    below->setPosition(0, 9);
    root.keyDown(uikey::kDown);
    EXPECT_TRUE(below->hasFocus());

    root.setArrowNavigation(false);
    root.keyDown(uikey::kUp);
    EXPECT_TRUE(below->hasFocus());
}

TEST_F(Controls, ArrowKeysMoveTheFocusOnlyWhereTurnedOn) {
    EXPECT_FALSE(root.arrowNavigation());
    UILayout screen;
    screen.loadLayoutText("arrows.yml",
                          "<layout><menuitem name=\"a\" focus=\"1\">A</menuitem><br>"
                          "<menuitem name=\"b\">B</menuitem></layout>");
    UIControl* a = screen.findControl("a");
    ASSERT_TRUE(a->hasFocus());
    screen.keyDown(uikey::kDown);  // a screen leaves the arrows alone
    EXPECT_TRUE(a->hasFocus());
    screen.setArrowNavigation(true);
    screen.keyDown(uikey::kDown);
    EXPECT_TRUE(screen.findControl("b")->hasFocus());
}

TEST_F(Controls, TheManagerInForceIsTheOneControlsUse) {
    // gUIManager() returns whichever manager the innermost ScopedService put in force.
    EXPECT_EQ(&gUIManager(), &manager);
    UIMenuItem* item = addItem(root, "item", 0, 0);
    {
        UIManager other;
        ScopedService<ServiceSlot<UIManager>, UIManager> scope(other);
        root.mouseMove(5, 6);
        EXPECT_FLOAT_EQ(other.mouseX, 5);
        item->showCaptured();
        EXPECT_EQ(other.captured, item);
        // Hiding inside the scope releases the capture in other, and the fixture's manager is
        // untouched afterwards.
        item->hide();
    }
    EXPECT_EQ(&gUIManager(), &manager);
    EXPECT_FLOAT_EQ(manager.mouseX, 0);
    EXPECT_EQ(manager.captured, nullptr);
}

TEST_F(Controls, KeysGoToTheFocusedControlThenToItsAncestors) {
    UIMenuItem* a = addItem(root, "a", 0, 0);
    a->setFocus();
    // Drops the focus-gained event so that only the Enter press is counted.
    recorder.events.clear();
    root.keyDown(uikey::kEnter);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].code, kEventActivated);
    EXPECT_EQ(recorder.events[0].sender, a);
}

TEST_F(Controls, TheMouseHoversEntersAndLeavesThroughTheTree) {
    auto* panel = root.addChild(std::make_unique<Probe>("panel"));
    panel->setPosition(100, 100);
    panel->setSize(200, 200);
    auto* inner = panel->addChild(std::make_unique<Probe>("inner"));
    inner->setPosition(10, 10);
    inner->setSize(20, 20);

    // Coordinates arrive local: 115,125 is 15,25 in the panel (at 100,100) and 5,15 in inner (at
    // 10,10). Enters go outer to inner; moves go inner to outer.
    root.mouseMove(115, 125);
    EXPECT_EQ(root.hoveredChild(), panel);
    EXPECT_EQ(panel->hoveredChild(), inner);
    EXPECT_EQ(Probe::seen,
              (std::vector<std::string>{"panel enter", "inner enter", "inner move 5,15", "panel move 15,25"}));
    EXPECT_FLOAT_EQ(manager.mouseX, 115);

    Probe::seen.clear();
    // Panel-local 30,30 lies on inner's far edge (10 + 20) and still counts as inside.
    root.mouseMove(130, 130);  // the edges belong to the control
    EXPECT_EQ(panel->hoveredChild(), inner);
    root.mouseMove(150, 150);
    EXPECT_EQ(panel->hoveredChild(), nullptr);
    root.mouseMove(50, 50);
    EXPECT_EQ(root.hoveredChild(), nullptr);
    EXPECT_EQ(Probe::seen, (std::vector<std::string>{"inner move 20,20", "panel move 30,30", "inner leave",
                                                     "panel move 50,50", "panel leave"}));
}

TEST_F(Controls, PressesGoToTheDeepestHoveredControlThenUp) {
    auto* panel = root.addChild(std::make_unique<Probe>("panel", true));
    panel->setPosition(100, 100);
    panel->setSize(200, 200);
    auto* inner = panel->addChild(std::make_unique<Probe>("inner"));
    inner->setPosition(10, 10);
    inner->setSize(20, 20);
    root.mouseMove(115, 125);
    Probe::seen.clear();
    // Inner does not handle, so each press and release also reaches the panel.
    root.mouseDown(1, 115, 125);
    root.mouseUp(1, 115, 125);
    EXPECT_EQ(Probe::seen,
              (std::vector<std::string>{"inner down 5,15", "panel down 15,25", "inner up 5,15", "panel up 15,25"}));
}

TEST_F(Controls, HidingAndShowingRefreshTheHoverState) {
    auto* top = root.addChild(std::make_unique<Probe>("top"));
    top->setSize(100, 100);
    auto* under = root.addChild(std::make_unique<Probe>("under"));
    under->setSize(100, 100);
    root.mouseMove(50, 50);
    EXPECT_EQ(root.hoveredChild(), top);
    Probe::seen.clear();
    // Hiding the hovered control hands the hover to the next one containing the pointer, with an
    // enter and a move.
    top->hide();
    EXPECT_EQ(root.hoveredChild(), under);
    // Showing top again sends under another move at the pointer but does not take the hover from
    // it.
    top->show();  // "under" still contains the point and stays hovered
    EXPECT_EQ(root.hoveredChild(), under);
    under->hide();
    EXPECT_EQ(root.hoveredChild(), top);
    EXPECT_EQ(Probe::seen, (std::vector<std::string>{"top leave", "under enter", "under move 50,50", "under move 50,50",
                                                     "under leave", "top enter", "top move 50,50"}));
}

TEST_F(Controls, ACapturedControlAloneGetsTheMouse) {
    auto* dialog = root.addChild(std::make_unique<Probe>("dialog"));
    dialog->setPosition(300, 300);
    dialog->setSize(100, 100);
    auto* behind = root.addChild(std::make_unique<Probe>("behind"));
    behind->setSize(200, 200);
    dialog->setVisibleFlag(false);

    // showCaptured shows the hidden dialog and captures it; a second capture is refused while one
    // is held.
    EXPECT_TRUE(dialog->showCaptured());
    EXPECT_EQ(manager.captured, dialog);
    EXPECT_FALSE(behind->showCaptured());
    root.mouseMove(50, 50);
    // While captured, a pointer outside the captured control hovers nothing.
    EXPECT_EQ(root.hoveredChild(), nullptr);  // "behind" is outside the capture
    root.mouseMove(310, 320);
    EXPECT_EQ(root.hoveredChild(), dialog);
    dialog->hide();
    EXPECT_EQ(manager.captured, nullptr);
    root.mouseMove(50, 50);
    EXPECT_EQ(root.hoveredChild(), behind);

    // A destroyed control is never left captured.
    EXPECT_TRUE(behind->showCaptured());
    // Deleting the captured control releases the capture and unlinks it from root.
    delete behind;
    EXPECT_EQ(manager.captured, nullptr);
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.hoveredChild(), nullptr);
}

TEST_F(Controls, TheShownCursorFollowsTheControlUnderThePointer) {
    Cursor cursor;
    manager.setCursorObject(&cursor);
    UIMenuItem* item = addItem(root, "item", 0, 0);
    root.mouseMove(10, 10);
    EXPECT_EQ(manager.cursor(), kCursorClickable);
    root.mouseDown(1, 10, 10);
    EXPECT_EQ(manager.cursor(), kCursorClicking);
    root.mouseMove(10, 11);
    root.mouseMove(300, 300);
    EXPECT_EQ(cursor.shapes, (std::vector<int>{2, 3, 2, 0}));

    // A code set on a control without a hovered child shows at once.
    item->setCursorCode(3);
    EXPECT_EQ(manager.cursor(), 3);
    root.mouseMove(10, 10);  // the root now has a hovered child
    // The root has a hovered child, so its code does not replace the item's.
    root.setCursorCode(0);
    EXPECT_EQ(manager.cursor(), 3);
}

TEST_F(Controls, ADisabledLinkIgnoresClicks) {
    auto* link = root.addChild(std::make_unique<UIHotLink>(nullptr, "link", "Go", Color(1, 0, 0)));
    link->setFont(defaultFont(), 16);
    link->rebuild();
    link->setPosition(10, 10);
    root.mouseMove(12, 12);
    EXPECT_TRUE(link->hot());
    root.mouseDown(1, 12, 12);
    ASSERT_EQ(recorder.count(kEventActivated), 1);
    link->setEnabled(false);
    // Disabling drops the hot state at once.
    EXPECT_FALSE(link->hot());
    root.mouseMove(12, 13);
    root.mouseDown(1, 12, 13);
    EXPECT_EQ(recorder.count(kEventActivated), 1);
    EXPECT_FALSE(link->onMouseDown(1, 2, 2));  // even when asked directly
    // The pointer leaves and comes back so the re-enabled link becomes hot again before the press.
    root.mouseMove(100, 100);
    link->setEnabled(true);
    root.mouseMove(12, 12);
    root.mouseDown(1, 12, 12);
    EXPECT_EQ(recorder.count(kEventActivated), 2);
}

TEST_F(Controls, ControlsLeaveTheirParentWhenDestroyed) {
    UIMenuItem* a = addItem(root, "a", 0, 0);
    addItem(root, "b", 0, 20);
    a->setFocus();
    root.mouseMove(5, 5);
    // Deleting a child clears the parent's hover and focus pointers to it.
    delete a;
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.hoveredChild(), nullptr);
    EXPECT_EQ(root.focusedChild(), nullptr);
    // Root keeps the focus itself, so Tab goes to its first child.
    root.keyDown(uikey::kTab);  // the root still has the focus: goes to the first
    EXPECT_TRUE(root.children()[0]->hasFocus());

    UIControl* b = root.children()[0];
    root.removeChild(b);  // unlinked, owned by the caller again
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(root.children().empty());
    // After removeChild the caller owns b and must delete it.
    delete b;
}

}  // namespace
