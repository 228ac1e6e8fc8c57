/*
 * Tests Edit and NamedOperation with operations that append a digit to the main view's length, so
 * the length a run leaves behind shows which steps ran, with which arguments and in which order.
 * Each case compares an edit's printed form with that trace, taken from a default AppState. Other
 * tests check that edits compare equal by name and arguments, whatever their function, and that
 * building a step with no function or with four arguments throws InvariantFailure.
 */
#include "Screens/Editing/Model/Edit.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "InvariantFailure.hpp"

namespace tavren::screens::editing::model::editTest {
namespace {
// Operations that leave a trace of their order and arguments in the main view's span.
AppState appendTo(SampleCount digit, const AppState& state) {
    AppState next = state;
    // Shifts the old length one decimal place and adds the digit: 14 with digit 7 becomes 147, so
    // a sequence of steps reads in the order it ran.
    next.model.references.mainView.length = state.model.references.mainView.length * 10 + digit;
    return next;
}
AppState appendBothTo(SampleCount first, SampleCount second, const AppState& state) {
    // The first argument is applied before the second, so appendBoth(1, 2) traces 12, not 21.
    return appendTo(second, appendTo(first, state));
}
AppState appendScaledTo(float factor, float fraction, const AppState& state) {
    // The product is truncated toward zero: 6 times 0.5 traces 3.
    return appendTo(static_cast<SampleCount>(factor * fraction), state);
}
AppState appendCountOf(audio::Segments segments, const AppState& state) {
    // Only the segment count is recorded: a list of a clip and a gap traces 2.
    return appendTo(audio::segmentCountOf(segments), state);
}
AppState double_(const AppState& state) {
    AppState next = state;
    // Between appends this shows order: append 7, double, append 7 goes 7, then 14, then 147.
    next.model.references.mainView.length = state.model.references.mainView.length * 2;
    return next;
}
// Each NamedOperation pairs a printed name with a function, and calling it with arguments yields
// an Edit that prints that name followed by those arguments.
constexpr NamedOperation<SampleCount> append{"append", appendTo};
constexpr NamedOperation<SampleCount, SampleCount> appendBoth{"appendBoth", appendBothTo};
constexpr NamedOperation<float, float> appendScaled{"appendScaled", appendScaledTo};
constexpr NamedOperation<audio::Segments> appendCount{"appendCount", appendCountOf};

std::string printed(const Edit& edit) {
    std::ostringstream out;
    out << edit;
    return out.str();
}
// Starts from a default AppState, whose view length traces as 0 in the "double" case, and reads
// the length the edit leaves.
SampleCount trace(const Edit& edit) { return edit(AppState{}).model.references.mainView.length; }

TEST(Edit, PrintsItsStepsByNameAndArguments) {
    const Edit seven = append(7);
    const audio::Segments two{audio::Clip{0, 10}, audio::InsertedGap{5}};
    struct Case {
        const char* name;
        Edit edit;
        std::string printed;
        SampleCount trace;
    };
    const Case cases[] = {
        {"no argument", Edit("double", double_), "double", 0},
        {"a sample count", seven, "append 7", 7},
        {"a negative count", append(-4), "append -4", -4},
        {"two arguments, in order", appendBoth(1, 2), "appendBoth 1 2", 12},
        {"fractions", appendScaled(6.0f, 0.5f), "appendScaled 6 0.5", 3},
        {"segments, by their count", appendCount(two), "appendCount 2 segments", 2},
        {"steps in the order they run", seven.then(Edit("double", double_)).then(seven), "append 7; double; append 7",
         147},
        {"an argument from a lambda's edit", Edit("keep", {SampleCount{30}}, [](const AppState& s) { return s; }),
         "keep 30", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(c.edit), c.printed);
        EXPECT_EQ(trace(c.edit), c.trace);
    }
}

TEST(Edit, ComparesByNamesAndArgumentsNotByFunction) {
    const Edit seven = append(7);
    EXPECT_EQ(seven, append(7));
    // The name stands for the function: an edit of the same name and arguments is the same edit.
    EXPECT_EQ(seven, Edit("append", {SampleCount{7}}, double_));
    EXPECT_NE(seven, append(8));
    // The same function under another name gives a different edit.
    EXPECT_NE(seven, NamedOperation<SampleCount>("prepend", appendTo)(7));
    // Same name, but no arguments against one, so the edits differ.
    EXPECT_NE(seven, Edit("append", double_));
    // A count and a fraction of the same value are different arguments.
    EXPECT_NE(Edit("scale", {SampleCount{1}}, double_), Edit("scale", {1.0f}, double_));
    // then adds a step, so an edit and its two-step chain never compare equal.
    EXPECT_NE(seven, seven.then(seven));
    EXPECT_EQ(seven.then(Edit("double", double_)), seven.then(Edit("double", double_)));
    // The same two steps in the other order are a different edit.
    EXPECT_NE(seven.then(Edit("double", double_)), Edit("double", double_).then(seven));
    // Segments compare by what they hold.
    const audio::Segments two{audio::Clip{0, 10}, audio::InsertedGap{5}};
    EXPECT_EQ(appendCount(two), appendCount(audio::Segments{audio::Clip{0, 10}, audio::InsertedGap{5}}));
    EXPECT_NE(appendCount(two), appendCount(audio::Segments{audio::Clip{0, 10}, audio::InsertedGap{6}}));
}

TEST(Edit, AStepWithoutAFunctionOrWithTooManyArgumentsIsABrokenInvariant) {
    // An empty Function is rejected when the step is built.
    EXPECT_THROW(Edit("nothing", Edit::Function{}), InvariantFailure);
    const SampleCount n = 1;
    // Three arguments are accepted and four throw, so three is the most a step may carry.
    EXPECT_THROW(Edit("four", {n, n, n, n}, double_), InvariantFailure);
    EXPECT_NO_THROW(Edit("three", {n, n, n}, double_));
}
}  // namespace
}  // namespace tavren::screens::editing::model::editTest
