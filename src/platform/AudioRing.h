// The ring of a streaming sound as every sound backend keeps it: the bytes the
// game writes, the play cursor at which the output takes them, the marks whose
// passing wakes the game to refill, and the end of a ring played only once.
// A backend moves the cursor by handing bytes to its output (take); the ring has
// no lock of its own, its owner serialises every call.
#pragma once

#include "platform/Audio.h"

#include <cstdint>
#include <functional>
#include <vector>

class AudioRing {
public:
    // Fewer blocks than this make no ring.
    static constexpr uint32_t kMinBlocks = 4;

    // The size a ring of this format gets when asked for size bytes: rounded down
    // to whole blocks, or 0 when the format is not playable or too few blocks fit.
    static uint32_t usableSize(const AudioFormat& format, uint32_t size);

    // A silent ring; size must be one usableSize gave.
    AudioRing(const AudioFormat& format, uint32_t size);

    const AudioFormat& format() const { return format_; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    uint32_t cursor() const { return cursor_; }
    bool looping() const { return looping_; }
    // True once a ring played without looping has handed its last byte over.
    bool ended() const { return ended_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // notify runs (inside take) each time the cursor passes one of the positions;
    // false, and nothing changes, when a position lies outside the ring.
    bool setMarks(const std::vector<uint32_t>& positions, std::function<void()> notify);
    // Moves the cursor (rounded down to a block); a ring that had ended may play
    // again from there. False for a position outside the ring.
    bool setCursor(uint32_t position);
    // Write access to bytes [offset, offset + bytes), in two pieces where the range
    // wraps around the end. False for an empty range or one outside the ring.
    bool lock(uint32_t offset, uint32_t bytes, AudioStream::Region& region);

    // Plays (on) from the cursor, once or looping.
    void start(bool loop);

    // The next bytes the output plays: at most bytes (whole blocks), never past
    // the end of the ring, none once the ring has ended. The cursor moves past
    // them and goes back to the start at the end, where a ring played once ends.
    struct Span {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
    };
    Span take(uint32_t bytes);

private:
    AudioFormat format_;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> marks_;
    std::function<void()> notify_;
    uint32_t cursor_ = 0;
    bool looping_ = false;
    bool ended_ = false;
};
