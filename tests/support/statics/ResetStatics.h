// The one reset point for class-level settings in tests. Each layer's file in this folder lists its
// public mutable statics; every test program of that layer and above links it whole, and before
// and after every test each listed static is put back to the value it had when the first test
// started. A class that gains such a static adds it to its layer's list; fixtures then set what
// they need and never put it back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace testsupport {

template <class... T>
class StaticsReset final : public ::testing::EmptyTestEventListener {
public:
    explicit StaticsReset(T*... statics) : statics_(statics...) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        if (!start_) start_.emplace(std::apply([](T*... s) { return std::tuple<T...>(*s...); }, statics_));
        restore();
    }
    // Also after: a listener a fixture installed must not outlive the fixture.
    void OnTestEnd(const ::testing::TestInfo&) override { restore(); }

private:
    void restore() {
        std::apply([this](T*... s) { std::apply([&](const T&... v) { ((*s = v), ...); }, *start_); },
                   statics_);
    }

    std::tuple<T*...> statics_;
    std::optional<std::tuple<T...>> start_;  // read at the first test, after all static set-up
};

// Installs the reset of `statics` before every test of the program.
template <class... T>
bool resetBeforeEveryTest(T*... statics) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StaticsReset<T...>(statics...));
    return true;
}

}  // namespace testsupport
