// Two tiles by index into the board's tile list.
#pragma once

struct TilePair {
    int first = -1;
    int second = -1;
    bool operator==(const TilePair&) const = default;
};
