/*
 * Implements the byte ring a streaming backend plays from. The constructor fills it with silence,
 * the game writes into it through lock, and the backend pulls block-aligned spans with take. Each
 * take moves the cursor, wraps it, ends play that does not loop, and runs the mark notification.
 * setCursor and start clear the ended flag, so a ring that has finished can play again.
 */
#include "platform/AudioRing.h"

#include <algorithm>

uint32_t AudioRing::usableSize(const AudioFormat& format, uint32_t size) {
    if (!isPlayableFormat(format)) return 0;
    // Example with 4-byte blocks: asking for 1030 bytes gives 1028 (257 blocks), while 14 bytes
    // gives 12 (three blocks), below kMinBlocks, so the result is 0.
    size -= size % format.blockAlign;
    return size >= kMinBlocks * format.blockAlign ? size : 0;
}

AudioRing::AudioRing(const AudioFormat& format, uint32_t size) : format_(format), bytes_(size, 0) {
    // Eight-bit samples are unsigned: their silence is the middle value.
    if (format.bitsPerSample == 8) std::fill(bytes_.begin(), bytes_.end(), uint8_t{0x80});
}

bool AudioRing::setMarks(const std::vector<uint32_t>& positions, std::function<void()> notify) {
    for (uint32_t p : positions)
        if (p >= size()) return false;
    marks_ = positions;
    notify_ = std::move(notify);
    return true;
}

bool AudioRing::setCursor(uint32_t position) {
    if (position >= size()) return false;
    // Rounding down to a block boundary means every later take still hands out whole blocks.
    cursor_ = position - position % format_.blockAlign;
    ended_ = false;
    return true;
}

bool AudioRing::lock(uint32_t offset, uint32_t bytes, AudioStream::Region& region) {
    uint32_t total = size();
    if (offset >= total || bytes > total || bytes == 0) return false;
    region = AudioStream::Region();
    region.first = bytes_.data() + offset;
    region.firstSize = std::min(bytes, total - offset);
    if (region.firstSize < bytes) {
        region.second = bytes_.data();
        region.secondSize = bytes - region.firstSize;
    }
    return true;
}

void AudioRing::start(bool loop) {
    looping_ = loop;
    ended_ = false;
}

AudioRing::Span AudioRing::take(uint32_t bytes) {
    Span span;
    if (ended_) return span;
    bytes -= bytes % format_.blockAlign;
    span.size = std::min(bytes, size() - cursor_);
    if (span.size == 0) return span;
    span.data = bytes_.data() + cursor_;
    bool passed = false;
    // A mark counts when it lies in [cursor, cursor + size): with cursor 0 and size 16, marks 0
    // and 15 pass but 16 does not.
    for (uint32_t mark : marks_) passed = passed || (mark >= cursor_ && mark < cursor_ + span.size);
    cursor_ += span.size;
    if (cursor_ == size()) {
        cursor_ = 0;
        ended_ = !looping_;
    }
    // Runs after the cursor has moved, and only once per take however many marks were passed.
    if (passed && notify_) notify_();
    return span;
}
