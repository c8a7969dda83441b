/*
 * Queues input events for the main loop, replacing a mouse move that directly follows another, and
 * computes the client size that keeps an aspect ratio after a frame drag.
 */
#include "platform/Input.h"

void EventQueue::push(const InputEvent& event) {
    // Only a move at the very tail is replaced, so a move before a click stays and positions keep
    // their order around button events.
    if (event.kind == EventKind::MouseMove && !events_.empty() && events_.back().kind == EventKind::MouseMove) {
        events_.back() = event;
        return;
    }
    events_.push_back(event);
}

bool EventQueue::pop(InputEvent& event) {
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

namespace {

// Truncation that forgives the last bit of a float ratio: 1000 / (4 / 3) is 750.
int truncated(double value) { return static_cast<int>(value + 1e-3); }

}  // namespace

void keepAspect(int oldW, int oldH, int newW, int newH, float aspect, int& width, int& height) {
    width = newW;
    height = newH;
    if (aspect <= 0) return;
    // Example: 800 x 600 dragged to 1000 x 600 with aspect 4/3 is a horizontal drag, so height
    // becomes truncated(1000 / 1.3333) = 750.
    bool horizontal = newW != oldW, vertical = newH != oldH;
    if (horizontal && !vertical) {
        height = truncated(newW / double(aspect));
    } else if (vertical && !horizontal) {
        width = truncated(newH * double(aspect));
    } else if (horizontal && vertical) {
        if (newH * double(aspect) <= newW + 1e-3)
            height = truncated(newW / double(aspect));
        else
            width = truncated(newH * double(aspect));
    }
}
