// Waiting in a test for something another thread brings about (a device's frames, the reading
// thread's passes): the condition is polled until it holds. The bound is only a safety net, a
// minute, far beyond any machine's load; reaching it fails the test with what was awaited.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace testwait {

constexpr auto kSafetyBound = std::chrono::minutes(1);

// Polls pred (after step(), each round) until it holds; what names the event for the failure.
template <class Pred, class Step>
::testing::AssertionResult Until(const char* what, Pred pred, Step step) {
    const auto end = std::chrono::steady_clock::now() + kSafetyBound;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return ::testing::AssertionFailure() << "gave up waiting after a minute for: " << what;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
}

template <class Pred> ::testing::AssertionResult Until(const char* what, Pred pred) {
    return Until(what, pred, [] {});
}

}  // namespace testwait
