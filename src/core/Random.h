// The program's one random generator: a linear congruential generator whose
// sequence is fixed, so that a game number deals the same heap on every system.
#pragma once

#include <cstdint>

#include "core/Service.h"

class Random {
public:
    explicit Random(uint32_t seed = 1) : state_(seed) {}

    void seed(uint32_t value) { state_ = value; }
    uint32_t state() const { return state_; }

    // One draw: a number in 0..32767.
    int draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

    // Advances the state as count draws would, in O(log count) steps.
    void discard(uint64_t count) {
        uint32_t multiplier = 214013u, increment = 2531011u;
        uint32_t accMultiplier = 1, accIncrement = 0;
        while (count) {
            if (count & 1) {
                accMultiplier *= multiplier;
                accIncrement = accIncrement * multiplier + increment;
            }
            increment = (multiplier + 1) * increment;
            multiplier *= multiplier;
            count >>= 1;
        }
        state_ = accMultiplier * state_ + accIncrement;
    }

    // A number in [0, 2): (draw % 32767) * 6.103702e-5.
    float unit2() { return static_cast<float>(draw() % 32767) * 6.103702e-5f; }

    // A number in [-1, 1).
    float signedUnit() { return unit2() - 1.0f; }

private:
    uint32_t state_;
};

// The slot of the generator every random use of the game draws from; a test puts
// one of its own in force to draw a known sequence.
using RandomService = ServiceSlot<Random>;

// The generator in force.
Random& gRandom();
