/*
 * A tree of controls in which each parent owns and deletes its children and tracks one hovered
 * child and one focused child, through which input is routed. Mouse moves pick the first visible,
 * enabled child under the point that lies on the capture path, converting the point into that
 * child's coordinates; presses follow the hovered chain to its deepest control and then bubble up
 * through the parents. Keys go to the end of the focus chain and then bubble up. The manager holds
 * the shared mouse position, the captured control, the cursor and the draw origin.
 */
#include "ui/UIControl.h"

#include <algorithm>
#include <cmath>

#include "ui/UIManager.h"

UIControl::UIControl(UIEvent* listener, std::string name) : listener_(listener), name_(std::move(name)) {}

UIControl::~UIControl() {
    // Children are deleted first, while this control still exists for them to unlink from; only
    // then does it leave its own parent and the manager.
    deleteChildren();
    if (parent_) parent_->removeChild(this);
    gUIManager().forget(this);
}

// ---------------------------------------------------------------------------
// Tree

void UIControl::addChild(UIControl* child) {
    if (!child) return;
    // A child that already has a parent is unlinked first, so it is never in two children_ lists;
    // re-adding it to the same parent moves it to the end.
    if (child->parent_) child->parent_->removeChild(child);
    children_.push_back(child);
    child->parent_ = this;
}

void UIControl::removeChild(UIControl* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    // Hover and focus pointers are cleared here so they never point at a control that is no longer
    // a child.
    if (hovered_ == child) hovered_ = nullptr;
    if (focused_ == child) focused_ = nullptr;
    child->parent_ = nullptr;
}

void UIControl::deleteChildren() {
    // Each child unlinks itself from this control as it is destroyed.
    while (!children_.empty()) delete children_.back();
    // removeChild already clears these for each child; resetting them again makes an empty control
    // hold no pointers.
    hovered_ = nullptr;
    focused_ = nullptr;
}

UIControl* UIControl::root() {
    UIControl* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

bool UIControl::isAncestorOf(const UIControl* other) const {
    // The walk starts at other's parent, so a control is not its own ancestor, and a null other
    // gives false.
    for (const UIControl* c = other ? other->parent_ : nullptr; c; c = c->parent_)
        if (c == this) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Drawing

void UIControl::drawChildren() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw();
}

void UIControl::draw() {
    if (!visible_) return;
    UIManager& m = gUIManager();
    // The origin is restored afterwards so that siblings drawn later see the parent's origin,
    // while children add their own offsets on top of this one.
    float savedX = m.drawX, savedY = m.drawY;
    m.drawX += x_;
    m.drawY += y_;
    drawSelf();
    drawChildren();
    m.drawX = savedX;
    m.drawY = savedY;
}

// Draws at the current origin, ignoring x_, y_ and visible_.
void UIControl::drawNoTranslate() {
    drawSelf();
    drawChildren();
}

void UIControl::rebuildAll() {
    // Children are rebuilt before their parent.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->rebuildAll();
    rebuild();
}

bool UIControl::hitTest(float x, float y) const {
    // The point is in the parent's coordinates, and the edges count as inside.
    return x >= x_ && x <= x_ + width() && y >= y_ && y <= y_ + height();
}

// ---------------------------------------------------------------------------
// Mouse

bool UIControl::onCapturePath(const UIControl* child) const {
    const UIControl* captured = gUIManager().captured;
    // With no capture every control passes; with a capture, only the captured control, its
    // ancestors and its descendants pass.
    return !captured || child == captured || child->isAncestorOf(captured) || captured->isAncestorOf(child);
}

void UIControl::mouseMove(float x, float y) {
    UIManager& m = gUIManager();
    // Only the root records the mouse position, which replayMouse later reuses.
    if (!parent_) {
        m.mouseX = x;
        m.mouseY = y;
    }
    if (hovered_ && !(hovered_->visible_ && hovered_->enabled_ && hovered_->hitTest(x, y) && onCapturePath(hovered_))) {
        UIControl* left = hovered_;
        left->mouseLeave();
        // mouseLeave handlers may already have changed hovered_, so it is cleared only if it still
        // names the control that left.
        if (hovered_ == left) hovered_ = nullptr;
    }
    if (!hovered_) {
        // The first qualifying child in children_ order wins.
        for (UIControl* child : children_) {
            if (child->visible_ && child->enabled_ && child->hitTest(x, y) && onCapturePath(child)) {
                hovered_ = child;
                child->onMouseEnter();
                break;
            }
        }
    }
    if (hovered_) {
        // The hovered child handles the move in its own coordinates and sets the cursor itself.
        hovered_->mouseMove(x - hovered_->x_, y - hovered_->y_);
        return;
    }
    m.setCursor(cursorCode_);
    // Nobody below: this control, then its ancestors with the point converted back.
    for (UIControl* c = this; c; c = c->parent_) {
        if (c->onMouseMove(x, y)) return;
        x += c->x_;
        y += c->y_;
    }
}

namespace {

// Walks down the hovered chain from the entry control, converting the point
// into each control's coordinates, then asks the deepest control and its
// ancestors until one handles the press.
template <class Handler>
void routeToHovered(UIControl* entry, float x, float y, Handler handle) {
    UIControl* c = entry;
    while (c->hoveredChild()) {
        c = c->hoveredChild();
        x -= c->x();
        y -= c->y();
    }
    for (;;) {
        // The walk stops at the root even when no control handles the press.
        if (handle(c, x, y) || !c->parent()) return;
        x += c->x();
        y += c->y();
        c = c->parent();
    }
}

}  // namespace

void UIControl::mouseDown(int button, float x, float y) {
    routeToHovered(this, x, y, [button](UIControl* c, float px, float py) { return c->onMouseDown(button, px, py); });
}

void UIControl::mouseUp(int button, float x, float y) {
    routeToHovered(this, x, y, [button](UIControl* c, float px, float py) { return c->onMouseUp(button, px, py); });
}

void UIControl::mouseLeave() {
    if (hovered_) {
        UIControl* left = hovered_;
        left->mouseLeave();
        hovered_ = nullptr;
    }
    onMouseLeave();
}

void UIControl::replayMouse() {
    const UIManager& m = gUIManager();
    // Replays the last root position so that hover follows after a show or hide.
    root()->mouseMove(m.mouseX, m.mouseY);
}

// ---------------------------------------------------------------------------
// Update and keyboard

void UIControl::update(float seconds) {
    onUpdate(seconds);
    // This control's own onUpdate runs even when it is hidden; hidden children are skipped along
    // with their subtrees.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->visible_) children_[i]->update(seconds);
}

UIControl* UIControl::focusEnd() {
    UIControl* c = this;
    while (c->focused_ && c->focused_->hasFocus_) c = c->focused_;
    return c;
}

namespace {

// Offers the input to the end of the focus path, then to its ancestors in
// turn, until one handles it.
template <class Handler>
void routeToFocus(UIControl* entry, Handler handle) {
    for (UIControl* c = entry->focusEnd(); c; c = c->parent())
        if (handle(c)) return;
}

}  // namespace

void UIControl::keyDown(int key) {
    routeToFocus(this, [key](UIControl* c) { return c->onKeyDown(key); });
}

void UIControl::keyUp(int key) {
    routeToFocus(this, [key](UIControl* c) { return c->onKeyUp(key); });
}

void UIControl::character(int ch) {
    routeToFocus(this, [ch](UIControl* c) { return c->onChar(ch); });
}

void UIControl::deadChar(int ch) {
    routeToFocus(this, [ch](UIControl* c) { return c->onDeadChar(ch); });
}

// ---------------------------------------------------------------------------
// Focus

void UIControl::setFocusedChild(UIControl* child) {
    // Marks the whole chain up to the root as focused.
    focused_ = child;
    hasFocus_ = true;
    if (parent_) parent_->setFocusedChild(this);
}

void UIControl::killFocus() {
    hasFocus_ = false;
    if (focused_) {
        UIControl* below = focused_;
        // focused_ is cleared before recursing, so the chain below is unlinked from the top down.
        focused_ = nullptr;
        below->killFocus();
    }
    onFocusLost();
}

void UIControl::setFocus() {
    if (hasFocus_ || !visible_ || !enabled_) return;
    // Focus goes down to the first visible, enabled child; only a control without such a child
    // takes focus itself, after the whole tree has lost focus.
    for (UIControl* child : children_) {
        if (child->visible_ && child->enabled_) {
            child->setFocus();
            return;
        }
    }
    root()->killFocus();
    hasFocus_ = true;
    if (parent_) parent_->setFocusedChild(this);
    fire(kEventFocusGained);
}

UIControl* UIControl::tabTarget(bool backwards) const {
    auto it = std::find(children_.begin(), children_.end(), focused_);
    if (focused_ && it != children_.end()) {
        size_t at = static_cast<size_t>(it - children_.begin());
        if (!backwards) {
            for (size_t i = at + 1; i < children_.size(); ++i)
                if (children_[i]->canTakeFocus()) return children_[i];
        } else {
            for (size_t i = at; i-- > 0;)
                if (children_[i]->canTakeFocus()) return children_[i];
        }
    }
    // When nothing follows the focused child in the chosen direction, both directions fall back to
    // the first eligible child.
    for (UIControl* child : children_)
        if (child->canTakeFocus()) return child;
    return nullptr;
}

UIControl* UIControl::arrowTarget(int dx, int dy) const {
    const UIControl* from = focused_;
    // Requires a focused child; onKeyDown checks this before calling.
    float fromX = from->x_ + from->width() / 2, fromY = from->y_ + from->height() / 2;
    float half =
        (static_cast<float>(std::abs(dx)) * from->width() + static_cast<float>(std::abs(dy)) * from->height()) / 2;
    UIControl* best = nullptr;
    float bestDistance = 0;
    for (UIControl* child : children_) {
        if (child == from || !child->canTakeFocus()) continue;
        float cx = child->x_ + child->width() / 2, cy = child->y_ + child->height() / 2;
        // d is the centre offset projected onto the direction and must exceed half the focused
        // child's extent along it: with dx=1 and a width of 100, a centre 80 px to the right gives
        // d=80 > 50. The smallest d wins.
        float d = (cx - fromX) * static_cast<float>(dx) + (cy - fromY) * static_cast<float>(dy);
        if (d > half && d < 1e7f && (!best || d < bestDistance)) {
            best = child;
            bestDistance = d;
        }
    }
    return best;
}

bool UIControl::onKeyDown(int key) {
    if (!hasFocus_) return false;
    UIControl* target = nullptr;
    if (key == uikey::kTab) {
        target = tabTarget(gUIManager().isKeyDown(uikey::kShift));
    } else if (arrowNavigation_ && key >= uikey::kLeft && key <= uikey::kDown) {
        // Indexed by key - kLeft, so the four key codes must be consecutive in the order left, up,
        // right, down.
        static const int kDirections[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        const int* dir = kDirections[key - uikey::kLeft];
        target = focused_ ? arrowTarget(dir[0], dir[1]) : tabTarget(false);
    }
    // Returning false lets the key bubble up to the parent.
    if (!target || (target == focused_ && target->hasFocus_)) return false;
    target->setFocus();
    return true;
}

// ---------------------------------------------------------------------------
// Visibility, state, cursor, events

void UIControl::show() {
    visible_ = true;
    replayMouse();
}

bool UIControl::showCaptured() {
    UIManager& m = gUIManager();
    // Only one control can be captured at a time; a refused one stays hidden.
    if (m.captured) return false;
    m.captured = this;
    show();
    return true;
}

void UIControl::hide() {
    // Hover is left first, then capture and focus are released, and finally the mouse is replayed
    // so the control now under the pointer gets hover.
    mouseLeave();
    if (parent_ && parent_->hovered_ == this) parent_->hovered_ = nullptr;
    visible_ = false;
    hovered_ = nullptr;
    UIManager& m = gUIManager();
    if (m.captured == this) m.captured = nullptr;
    // A hidden control takes no more keys.
    if (hasFocus_) root()->killFocus();
    replayMouse();
}

void UIControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    // Disabling leaves hover only when the parent was hovering this control; enabling changes
    // nothing else.
    if (parent_ && parent_->hovered_ == this) {
        mouseLeave();
        parent_->hovered_ = nullptr;
    }
    if (hasFocus_) root()->killFocus();
}

void UIControl::setCursorCode(int code) {
    cursorCode_ = code;
    UIManager& m = gUIManager();
    // The cursor is applied at once only when no child is hovered, since a hovered child sets its
    // own cursor on the next move.
    if (!hovered_ && code != m.cursor()) m.setCursor(code);
}

void UIControl::fire(int code) { gUIManager().fireEvent(this, code); }
