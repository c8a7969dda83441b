// Bounded waits for tests: a loop that waits for a state gives up after a set
// number of steps or a deadline and says so, so that a fault fails the test at
// once instead of hanging until the test runner's time-out. Use them inside
// ASSERT_TRUE: ASSERT_TRUE(support::stepUntil(done, step, 100, "the end menu")).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace support {

// Runs step() until done() holds, at most maxSteps times.
template <class Done, class Step>
::testing::AssertionResult stepUntil(Done&& done, Step&& step, int maxSteps, const char* what = "the awaited state") {
    for (int i = 0; i < maxSteps && !done(); ++i) step();
    if (done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " not reached in " << maxSteps << " steps";
}

// Polls done() every pause until it holds or the time limit has passed (for
// what other threads or processes bring about).
template <class Done>
::testing::AssertionResult waitUntil(Done&& done, std::chrono::milliseconds limit,
                                     const char* what = "the awaited state",
                                     std::chrono::milliseconds pause = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done() ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << what << " not reached in " << limit.count() << " ms";
        std::this_thread::sleep_for(pause);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace support
