// The base of every widget: a tree of controls with mouse and keyboard
// dispatch, focus handling and event delivery. A screen (UILayout) is itself a
// control whose children are the controls of the screen; the application feeds
// input to the root of the tree and hears what the user did through UIEvent.
//
// Coordinates: every control keeps x, y relative to its parent and its width
// and height in pixels. Mouse points handed to a control are in its own
// coordinates (the root's are the screen's).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"

class UIControl;
class XFont;

// What a control reports to the application.
enum UIEventCode {
    kEventActivated = 0,         // menu item or link clicked, Enter, slider moved, Enter in an edit
    kEventFocusGained = 1,       // the control took the keyboard focus
    kEventSelectionChanged = 2,  // a selection list stepped to another option
};

// The listener both applications implement; they tell senders apart by name().
class UIEvent {
public:
    virtual ~UIEvent() = default;
    virtual void onEvent(int code, UIControl* sender) = 0;
};

// Virtual-key codes the controls react to (the platform delivers these).
namespace uikey {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kSpace = 32;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kV = 86;
}  // namespace uikey

// Cursor codes: the shape the application's cursor shows over a control.
enum UICursorCode { kCursorNormal = 0, kCursorClickable = 2, kCursorClicking = 3 };

class UIControl {
public:
    explicit UIControl(UIEvent* listener = nullptr, std::string name = {});
    // Destroys the children first and removes itself from its parent.
    virtual ~UIControl();
    UIControl(const UIControl&) = delete;
    UIControl& operator=(const UIControl&) = delete;

    // --- Drawing
    // Draws every child (each with its own translation).
    virtual void drawChildren();
    // If visible: adds x, y to the drawing translation, draws itself, then its
    // children, and restores the translation.
    virtual void draw();
    // Draws itself then its children, without translating.
    virtual void drawNoTranslate();
    // What the control itself looks like; nothing by default.
    virtual void drawSelf() {}

    // --- Input entry points (called on the root with screen coordinates)
    // Updates the hovered child (leave / enter) and passes the move down to the
    // control under the point; the deepest one's onMouseMove is asked, then its
    // ancestors' in turn until one answers true. The root stores the point.
    virtual void mouseMove(float x, float y);
    // The press goes to the deepest hovered control, then to its ancestors.
    virtual void mouseDown(int button, float x, float y);
    virtual void mouseUp(int button, float x, float y);
    // The pointer left this control: the hovered child leaves first.
    virtual void mouseLeave();
    // onUpdate on itself, then update on every visible child.
    virtual void update(float seconds);
    // Keyboard input goes to the end of the focus path; if the control there
    // does not handle it, its ancestors are asked in turn.
    virtual void keyDown(int key);
    virtual void keyUp(int key);
    virtual void character(int ch);
    // A dead (composing) character; no control handles it.
    virtual void deadChar(int ch);

    // --- Focus
    // Records the child on the focus path, takes the focus and tells the parent.
    virtual void setFocusedChild(UIControl* child);
    // Drops the focus along the whole focus path below, then onFocusLost.
    virtual void killFocus();
    // Gives this control the keyboard focus (or its first visible, enabled
    // child); the old focus path is cleared from the root first; event 1 is fired.
    virtual void setFocus();
    // Visible, enabled and a tab stop.
    bool canTakeFocus() const { return visible_ && enabled_ && tabStop_; }

    // --- Size and geometry
    virtual float width() const { return width_; }
    virtual float height() const { return height_; }
    virtual float area() const { return width() * height(); }
    // Text controls compute their width and height from their text here.
    virtual void updateSize() {}
    // Rebuilds the geometry of the whole subtree: children first, then itself.
    virtual void rebuildAll();
    virtual void rebuild() {}
    virtual void setPosition(float x, float y) {
        x_ = x;
        y_ = y;
    }
    void setSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    float x() const { return x_; }
    float y() const { return y_; }
    // Inside [x, x + width] x [y, y + height], edges included; the point is in
    // the parent's coordinates.
    virtual bool hitTest(float x, float y) const;

    // --- Tree
    // Takes ownership of the child and appends it.
    virtual void addChild(UIControl* child);
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.release();
        addChild(static_cast<UIControl*>(raw));
        return raw;
    }
    // Unlinks the child; the caller owns it again.
    virtual void removeChild(UIControl* child);
    // Destroys every child.
    void deleteChildren();
    const std::vector<UIControl*>& children() const { return children_; }
    UIControl* parent() const { return parent_; }
    UIControl* root();
    bool isAncestorOf(const UIControl* other) const;

    // --- Handlers a control overrides; true means handled.
    // Default: Tab / Shift+Tab and, with arrow navigation, the arrow keys move
    // the focus among the children (only while this control has the focus).
    virtual bool onKeyDown(int key);
    virtual bool onKeyUp(int key) {
        (void)key;
        return false;
    }
    virtual bool onChar(int ch) {
        (void)ch;
        return false;
    }
    virtual bool onDeadChar(int ch) {
        (void)ch;
        return false;
    }
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    virtual bool onMouseMove(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool onMouseDown(int button, float x, float y) {
        (void)button;
        (void)x;
        (void)y;
        return false;
    }
    virtual bool onMouseUp(int button, float x, float y) {
        (void)button;
        (void)x;
        (void)y;
        return false;
    }
    virtual void onFocusLost() {}
    virtual void onUpdate(float seconds) { (void)seconds; }

    // --- Visibility and state
    // Shows the control and refreshes the hover state from the root.
    virtual void show();
    // When no control is captured, captures this one (only it and its subtree
    // then get the mouse) and shows it; otherwise answers false.
    virtual bool showCaptured();
    // Hides the control: it leaves the mouse, drops the capture and the focus,
    // and the hover state is refreshed from the root.
    virtual void hide();
    // A disabled control gets neither mouse nor focus.
    virtual void setEnabled(bool enabled);
    // Sets the flag only (no hover refresh): for building a screen.
    void setVisibleFlag(bool visible) { visible_ = visible; }

    bool visible() const { return visible_; }
    bool enabled() const { return enabled_; }
    bool hasFocus() const { return hasFocus_; }
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool on) { tabStop_ = on; }
    // The arrow keys move the focus among the children; off unless turned on.
    bool arrowNavigation() const { return arrowNavigation_; }
    void setArrowNavigation(bool on) { arrowNavigation_ = on; }
    UIControl* hoveredChild() const { return hovered_; }
    UIControl* focusedChild() const { return focused_; }
    // The control at the end of the focus path below (itself when none).
    UIControl* focusEnd();

    int cursorCode() const { return cursorCode_; }
    // Also changes the shown cursor when no child is hovered and the code
    // differs from the one shown.
    void setCursorCode(int code);

    UIEvent* listener() const { return listener_; }
    void setListener(UIEvent* listener) { listener_ = listener; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    XFont* font() const { return font_; }
    float fontSize() const { return fontSize_; }
    const Color& color() const { return color_; }
    void setFont(XFont* font, float size) {
        font_ = font;
        fontSize_ = size;
    }
    void setColor(const Color& color) { color_ = color; }

protected:
    // Fires an event from this control (its listener, else the default one).
    void fire(int code);
    // Tab rule: the next (or, with backwards, the previous) child after the
    // focused one that can take the focus, else the first that can.
    UIControl* tabTarget(bool backwards) const;
    // Arrow rule: the nearest child in the direction, beyond half the focused
    // child's size, or none.
    UIControl* arrowTarget(int dx, int dy) const;
    // A child may be hovered only on the way to or inside the captured control.
    bool onCapturePath(const UIControl* child) const;
    // Refreshes the hover state by replaying the last mouse point from the root.
    void replayMouse();

    UIControl* parent_ = nullptr;
    UIControl* hovered_ = nullptr;
    UIControl* focused_ = nullptr;
    std::vector<UIControl*> children_;
    int cursorCode_ = kCursorNormal;
    UIEvent* listener_ = nullptr;
    std::string name_;
    XFont* font_ = nullptr;
    float fontSize_ = 16.0f;
    Color color_ = kOpaqueWhite;
    bool hasFocus_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = false;
    bool arrowNavigation_ = false;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};
