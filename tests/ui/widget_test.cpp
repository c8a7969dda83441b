// The behaviour of each control: menu items, selection lists, sliders, entry
// boxes and text fields.
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/UITestSupport.h"
#include "ui/UIEdit.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"
#include "ui/UITracker.h"

namespace {

using uitest::UITest;

// Fixture with an 800 by 600 root control. Every control added through add() becomes its child, so
// the root's mouse, key, character and update calls reach it. The font gives 8 px per glyph at
// size 16, and the widths checked below are built from that.
class Widgets : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        root.setSize(800, 600);
        // The controls below are built with a null first argument, and every event the tests count
        // is read from the recorder set here as the manager's default listener.
        manager.defaultListener = &recorder;
    }
    template <class T>
    T* add(std::unique_ptr<T> control, float x = 0, float y = 0) {
        // Font and size are set before rebuildAll so the control measures its text with them; the
        // position is applied last.
        control->setFont(defaultFont(), 16);
        control->rebuildAll();
        control->setPosition(x, y);
        return root.addChild(std::move(control));
    }
    UIControl root;
};

TEST_F(Widgets, AMenuItemFocusesOnEnterAndFiresOnClickAndEnter) {
    // "Play" is four glyphs, so the item is 4 × 8 = 32 px wide.
    auto* item = add(std::make_unique<UIMenuItem>(nullptr, "onPlay", "Play", Color(1, 0.5f, 0)), 100, 100);
    EXPECT_FLOAT_EQ(item->width(), 32);
    EXPECT_TRUE(item->tabStop());
    EXPECT_EQ(item->cursorCode(), kCursorClickable);
    // Hovering gives the item focus, which fires one focus-gained event. The click and Enter each
    // fire an activation named after the item's command, and Space fires none, so two activations
    // are counted.
    root.mouseMove(110, 105);
    EXPECT_TRUE(item->hasFocus());
    root.mouseDown(1, 110, 105);
    root.keyDown(uikey::kEnter);
    root.keyDown(uikey::kSpace);  // not a command key
    EXPECT_EQ(recorder.count(kEventFocusGained), 1);
    EXPECT_EQ(recorder.count(kEventActivated), 2);
    EXPECT_EQ(recorder.events.back().name, "onPlay");
    EXPECT_EQ(item->shadowColor(), Color(1, 1, 1, 0.2333f));
}

// The phase bounces between 0 and 1: a step past an end is reflected back and the direction flips.
// Traced: 0.5 going up; +0.7 reaches 1.2, reflected to 0.8 going down; -1.0 reaches -0.2,
// reflected to 0.2 going up.
TEST_F(Widgets, AFocusedMenuItemPulses) {
    auto* item = add(std::make_unique<UIMenuItem>(nullptr, "m", "M", Color(1, 0.5f, 0, 1)));
    root.update(0.5f);  // not focused: still
    EXPECT_FLOAT_EQ(item->phase(), 0);
    item->setFocus();
    root.update(0.5f);
    EXPECT_FLOAT_EQ(item->phase(), 0.5f);
    EXPECT_EQ(item->direction(), 1);
    root.update(0.7f);  // up to 1 and 0.2 back
    EXPECT_NEAR(item->phase(), 0.8f, 1e-6);
    EXPECT_EQ(item->direction(), -1);
    root.update(1.0f);  // down to 0 and 0.2 up again
    EXPECT_NEAR(item->phase(), 0.2f, 1e-6);
    EXPECT_EQ(item->direction(), 1);
    root.update(1e30f);  // any step keeps the phase in range
    EXPECT_GE(item->phase(), 0);
    EXPECT_LE(item->phase(), 1);

    // A zero step keeps the phase, so the glow can be checked against it. At size 16 the glow size
    // runs from 0.4 px at p = 0 to 0.8 px at p = 1. The colour is the item colour (1, 0.5, 0)
    // scaled by k, with k also as alpha.
    root.update(0.0f);
    float p = item->phase();
    EXPECT_FLOAT_EQ(item->glowSize(), (p + 1) * 0.025f * 16);
    float k = p * 0.5f + 0.499f;
    EXPECT_EQ(item->glowColor(), Color(k, 0.5f * k, 0, k));
}

TEST_F(Widgets, ASelectStepsWithWrapAroundAndFiresEventTwo) {
    int clicks = 0;
    manager.clickSound = [&clicks] { ++clicks; };
    auto* select = add(std::make_unique<UISelect>(nullptr, "sel", 10, true, Color(1, 1, 0), Color(1, 0, 0)));
    for (const char* option : {"one", "two", "three"}) select->addOption(option);
    // Text width: "three" (40) beats the given 10; arrows are 0.7 of the size each.
    EXPECT_FLOAT_EQ(select->arrowWidth(), 11.2f);
    // The width is the widest option plus both arrows: 40 + 2 × 11.2 = 62.4.
    EXPECT_FLOAT_EQ(select->width(), 40 + 2 * 11.2f);
    EXPECT_FLOAT_EQ(select->height(), 16);

    // The events from setFocus are cleared so that only the stepping events are counted.
    select->setFocus();
    recorder.events.clear();
    root.keyDown(uikey::kLeft);  // back from the first is the last
    EXPECT_EQ(select->selectedIndex(), 2);
    EXPECT_EQ(select->selectedText(), "three");
    root.keyDown(uikey::kRight);  // forward from the last is the first
    EXPECT_EQ(select->selectedIndex(), 0);
    root.keyDown(uikey::kSpace);
    EXPECT_EQ(select->selectedIndex(), 1);
    // Each key step fires one selection-changed event and plays the click sound once.
    ASSERT_EQ(recorder.count(kEventSelectionChanged), 3);
    EXPECT_EQ(recorder.events[0].name, "sel");
    EXPECT_EQ(clicks, 3);

    // An unknown text selects index 0, and setIndex clamps into 0..2 without firing an event.
    select->selectByText("three");
    EXPECT_EQ(select->selectedIndex(), 2);
    select->selectByText("none");
    EXPECT_EQ(select->selectedIndex(), 0);
    select->setIndex(7);
    EXPECT_EQ(select->selectedIndex(), 2);
    select->setIndex(-3);
    EXPECT_EQ(select->selectedIndex(), 0);
    EXPECT_EQ(recorder.count(kEventSelectionChanged), 3);  // setting is not stepping
}

TEST_F(Widgets, TheArrowsOfASelectAreHotAndClickable) {
    Color face(1, 1, 0), hot(1, 0, 0);
    // The width is 50, wider than "a" or "b", plus two 11.2 px arrows. So the select spans x 100
    // to 172.4, and `right` lies 2 px inside the right arrow.
    auto* select = add(std::make_unique<UISelect>(nullptr, "sel", 50, true, face, hot), 100, 0);
    select->addOption("a");
    select->addOption("b");
    float right = 100 + select->width() - 2;
    EXPECT_EQ(select->cursorCode(), kCursorNormal);

    // The left arrow covers x 100 to 111.2. Hovering it focuses the select and makes the cursor
    // clickable. A press steps back, wrapping from 0 to 1, and shows the clicking cursor until
    // release.
    root.mouseMove(105, 8);  // over the left arrow
    EXPECT_TRUE(select->hasFocus());
    EXPECT_TRUE(select->leftHot());
    EXPECT_EQ(manager.cursor(), kCursorClickable);
    root.mouseDown(1, 105, 8);
    EXPECT_EQ(select->selectedIndex(), 1);
    EXPECT_EQ(manager.cursor(), kCursorClicking);
    root.mouseUp(1, 105, 8);
    EXPECT_EQ(manager.cursor(), kCursorClickable);

    // Between the arrows the cursor is normal and a click does not step.
    root.mouseMove(140, 8);  // the text between the arrows
    EXPECT_FALSE(select->leftHot());
    EXPECT_FALSE(select->rightHot());
    EXPECT_EQ(manager.cursor(), kCursorNormal);
    root.mouseDown(1, 140, 8);
    EXPECT_EQ(select->selectedIndex(), 1);

    // The right arrow steps forward from 1, wrapping to 0, which makes two selection events in
    // all.
    root.mouseMove(right, 8);
    EXPECT_TRUE(select->rightHot());
    root.mouseDown(1, right, 8);
    EXPECT_EQ(select->selectedIndex(), 0);
    EXPECT_EQ(recorder.count(kEventSelectionChanged), 2);
    root.mouseMove(500, 500);
    EXPECT_FALSE(select->rightHot());
}

TEST_F(Widgets, ASelectWithoutArrowsStepsOnAnyClick) {
    // With no arrows and a given width of 0, the width is the one-glyph text, 8 px. The whole
    // control is clickable, and each click steps forward: 0 to 1, then back to 0.
    auto* select = add(std::make_unique<UISelect>(nullptr, "sel", 0, false, Color(), Color()));
    select->addOption("x");
    select->addOption("y");
    EXPECT_FLOAT_EQ(select->width(), 8);
    EXPECT_EQ(select->cursorCode(), kCursorClickable);
    root.mouseMove(4, 4);
    root.mouseDown(1, 4, 4);
    root.mouseDown(1, 4, 4);
    EXPECT_EQ(select->selectedIndex(), 0);
    EXPECT_EQ(recorder.count(kEventSelectionChanged), 2);
}

// Neither keys nor clicks step a select with no options, and step() reports false. clearOptions
// empties it again after an option is added.
TEST_F(Widgets, AnEmptySelectNeverSteps) {
    auto* select = add(std::make_unique<UISelect>(nullptr, "sel", 30, false, Color(), Color()));
    select->setFocus();
    root.keyDown(uikey::kLeft);
    root.keyDown(uikey::kRight);
    root.mouseMove(5, 5);
    root.mouseDown(1, 5, 5);
    EXPECT_FALSE(select->step(1));
    EXPECT_EQ(select->selectedIndex(), 0);
    EXPECT_EQ(select->selectedText(), "");
    EXPECT_EQ(recorder.count(kEventSelectionChanged), 0);
    select->addOption("a");
    select->clearOptions();
    EXPECT_EQ(select->optionCount(), 0);
}

TEST_F(Widgets, ASliderFollowsClicksDragsAndKeys) {
    // The slider spans x 50 to 150, so the value is (x - 50) / 100. The press at 80 gives 0.3, the
    // drag to 110 gives 0.6 and the release at 130 gives 0.8, each firing an activation.
    auto* tracker = add(std::make_unique<UITracker>(nullptr, "vol", 100, 20, Color(), Color(), Color()), 50, 0);
    EXPECT_FLOAT_EQ(tracker->knobSize(), 3);
    root.mouseMove(80, 10);
    EXPECT_TRUE(tracker->hasFocus());
    root.mouseDown(1, 80, 10);
    EXPECT_FLOAT_EQ(tracker->value(), 0.3f);
    EXPECT_TRUE(tracker->dragging());
    root.mouseMove(110, 10);
    EXPECT_FLOAT_EQ(tracker->value(), 0.6f);
    root.mouseUp(1, 130, 10);
    EXPECT_FLOAT_EQ(tracker->value(), 0.8f);
    EXPECT_FALSE(tracker->dragging());
    root.mouseMove(140, 10);  // no longer dragging
    EXPECT_FLOAT_EQ(tracker->value(), 0.8f);
    EXPECT_EQ(recorder.count(kEventActivated), 3);

    // A new press at 140 sets 0.9. Once the pointer leaves, neither the drag nor the release at 60
    // changes the value.
    root.mouseDown(1, 140, 10);
    root.mouseMove(300, 10);  // leaving the slider ends the drag
    EXPECT_FALSE(tracker->dragging());
    root.mouseUp(1, 60, 10);  // a release elsewhere does not move it
    EXPECT_FLOAT_EQ(tracker->value(), 0.9f);

    recorder.events.clear();
    // This setValue fires one activation (0.9 to 1.0). The five counted are that one, Left, '-',
    // '+' and the clamped setValue(-2). Each key step is 0.1: 1.0 to 0.9 to 0.8, then back to 0.9.
    tracker->setValue(1.0f);
    root.keyDown(uikey::kRight);  // at 1.0 it stays and fires nothing
    EXPECT_FLOAT_EQ(tracker->value(), 1.0f);
    EXPECT_EQ(recorder.count(kEventActivated), 1);
    root.keyDown(uikey::kLeft);
    root.character('-');
    EXPECT_NEAR(tracker->value(), 0.8f, 1e-6);
    root.character('+');
    EXPECT_NEAR(tracker->value(), 0.9f, 1e-6);
    tracker->setValue(-2);
    EXPECT_FLOAT_EQ(tracker->value(), 0);
    EXPECT_EQ(recorder.count(kEventActivated), 5);
}

TEST_F(Widgets, AnEditAppliesItsLimits) {
    // A maximum length of 3 refuses the fourth character.
    auto* edit = add(std::make_unique<UIEdit>(nullptr, "name", 200, 3, true));
    edit->setFocus();
    for (char c : std::string("1234")) root.character(c);
    EXPECT_EQ(edit->text(), "123");  // maximum length 3

    // The digit box drops the letter and the space.
    auto* digits = add(std::make_unique<UIDigitEdit>(nullptr, "num", 200, 0, false));
    digits->setFocus();
    for (char c : std::string("4a2 ")) root.character(c);
    EXPECT_EQ(digits->text(), "42");

    // A box that scrolls takes text past its width, up to its maximum length,
    // and shows the end that fits in its frame with the caret (47.2 - 8 px: four glyphs).
    auto* scrolling = add(std::make_unique<UIEdit>(nullptr, "long", 60, 8, true));
    scrolling->setScrolls(true);
    scrolling->setFocus();
    for (char c : std::string("abcdefghij")) root.character(c);
    EXPECT_EQ(scrolling->text(), "abcdefgh");
    EXPECT_EQ(scrolling->text().substr(scrolling->shownFrom()), "efgh");

    // 50 px hold five glyphs with the caret (6 x 8 = 48); a sixth would reach 56.
    auto* narrow = add(std::make_unique<UIEdit>(nullptr, "narrow", 50, 0, false));
    narrow->setFocus();
    for (char c : std::string("abcdefg")) root.character(c);
    EXPECT_EQ(narrow->text(), "abcde");
    // While the box is full, both Tab and 0xE9 are refused. Once it is empty, 0xE9 is accepted as
    // one byte.
    root.character('\t');  // control characters are refused
    root.character(-23);   // a byte above 127 arrives signed and is a letter (0xE9)
    EXPECT_EQ(narrow->text(), "abcde");
    narrow->setText("");
    root.character(-23);
    EXPECT_EQ(narrow->text(), "\xe9");

    // Backspace removes the one byte. After setText("ab"), Left also removes the last character,
    // and Enter fires an activation named after the box.
    root.keyDown(uikey::kBackspace);
    EXPECT_EQ(narrow->text(), "");
    narrow->setText("ab");
    root.keyDown(uikey::kLeft);
    EXPECT_EQ(narrow->text(), "a");
    root.keyDown(uikey::kEnter);
    EXPECT_EQ(recorder.events.back().code, kEventActivated);
    EXPECT_EQ(recorder.events.back().name, "narrow");
}

TEST_F(Widgets, PasteOffersTheClipboardThroughTheSameLimits) {
    std::string clipboard = "1a2b3c4";
    // The hook supplies the clipboard text, and pasting passes it through the same filters as
    // typing. So "1a2b3c4" becomes 1, 2, 3 and stops at the maximum length of 3.
    manager.clipboardText = [&clipboard] { return clipboard; };
    auto* digits = add(std::make_unique<UIDigitEdit>(nullptr, "num", 200, 3, false));
    digits->setFocus();
    root.keyDown(uikey::kV);  // without Ctrl nothing happens
    EXPECT_EQ(digits->text(), "");
    keys[uikey::kControl] = true;
    root.keyDown(uikey::kV);
    EXPECT_EQ(digits->text(), "123");
    keys[uikey::kControl] = false;

    digits->setText("");
    // Shift+Insert pastes as well, and Shift stays held for the two Insert presses below.
    keys[uikey::kShift] = true;
    root.keyDown(uikey::kInsert);
    EXPECT_EQ(digits->text(), "123");

    digits->setText("9");
    clipboard.clear();  // no text on the clipboard: nothing
    root.keyDown(uikey::kInsert);
    EXPECT_EQ(digits->text(), "9");

    // Without a hook of its own the box reads the platform's clipboard.
    manager.clipboardText = nullptr;
    // With the hook cleared, the box reads the clipboard of the platform service put in force for
    // this scope. "x7" passes only the 7, which is appended to 9.
    NullPlatform platform;
    platform.clipboard = "x7";
    {
        ScopedService<PlatformService> platformInForce(platform);
        root.keyDown(uikey::kInsert);
    }
    EXPECT_EQ(digits->text(), "97");
}

// The caret starts hidden and flips every 0.2 s. It shows after 0.2 s, shows again after 0.6 s
// (two more flips), and hides after 0.85 s, at the flip at 0.8.
TEST_F(Widgets, TheCaretBlinksEveryFifthOfASecond) {
    auto* edit = add(std::make_unique<UIEdit>(nullptr, "e", 100, 0, true));
    EXPECT_FALSE(edit->caretShown());
    root.update(0.1f);
    EXPECT_FALSE(edit->caretShown());
    root.update(0.1f);
    EXPECT_TRUE(edit->caretShown());
    root.update(0.4f);  // two flips
    EXPECT_TRUE(edit->caretShown());
    root.update(0.25f);
    EXPECT_FALSE(edit->caretShown());
    root.update(1e30f);  // a huge step does not hang
    root.mouseMove(5, 5);
    root.mouseDown(1, 5, 5);  // a click picks the box for typing
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(Widgets, NamedTextsSizeAndAlignTheirText) {
    // "abc" is 24 px in a 40 px box, so centring offsets it by (40 - 24) / 2 = 8. Text of 64 px
    // widens the box and drops the offset to 0. Right alignment of "ab" offsets it by 40 - 16 =
    // 24.
    auto* text = add(std::make_unique<UINamedText>(nullptr, "t", "abc", 40, kAlignCenter));
    EXPECT_FLOAT_EQ(text->width(), 40);
    EXPECT_FLOAT_EQ(text->height(), 16);
    EXPECT_FLOAT_EQ(text->textOffset(), 8);
    text->setText("abcdefgh");
    EXPECT_FLOAT_EQ(text->width(), 64);
    EXPECT_FLOAT_EQ(text->textOffset(), 0);
    auto* right = add(std::make_unique<UINamedText>(nullptr, "r", "ab", 40, kAlignRight));
    EXPECT_FLOAT_EQ(right->textOffset(), 24);
}

}  // namespace
