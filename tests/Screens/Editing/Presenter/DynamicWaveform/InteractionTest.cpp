/*
 * Checks the dynamic waveform's interaction state machine, nextDynamicState, which takes a state
 * and a PointerReading built from one message and returns the next state. The first test is an
 * exhaustive table of ten states against twenty situations. The second covers readings where held
 * modifiers, pointer position or the sample under the pointer change the outcome. The last two
 * check that operation states keep their pressed sample and how states map to a precision cursor
 * mode.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace tavren::screens::editing::presenter::dynamicwaveform::interactionTest {
namespace {
using C = InputClass;
using S = DynamicState;

// One value per state alternative; the operation states carry a pressed sample of 37, unlike the
// 250 every reading reports, so a result shows whether the sample was kept or taken from the
// reading.
const S NI = NormalIdle{};
const S NP = NormalPrimed{};
const S ND = NormalDragging{};
const S AI = AdjustmentIdle{};
const S AD = AdjustmentDragging{};
const S OP = OperationPrimed{37};
const S OD = OperationDragging{37};
const S PI = PrecisionIdle{};
const S PP = PrecisionPlayback{};
const S PO = PrecisionOperation{};

// The machine reads the class, the modifiers, whether the pointer is inside and the sample under it.
PointerReading reading(C c, bool alt, bool command, bool inside, std::optional<SampleCount> sample) {
    // The last two fields are fixed at std::nullopt and 0 for every reading in these tests.
    return PointerReading{c, alt, command, inside, sample, std::nullopt, 0};
}
// No modifiers held, pointer over sample 250, inside unless told otherwise.
PointerReading in(C c, bool inside = true) { return reading(c, false, false, inside, 250); }
PointerReading withAlt(C c) { return reading(c, true, false, true, 250); }
PointerReading withCommand(C c) { return reading(c, false, true, true, 250); }

// Every class of message with the modifiers it leaves held on its own (Alt down holds Alt, a Cmd/Ctrl key
// event splits by what it leaves held), the pointer inside over sample 250 unless said otherwise.
constexpr std::size_t columns = 20;
const std::array<std::pair<const char*, PointerReading>, columns> situations{{
    {"render", in(C::Render)},
    {"window message", in(C::OtherViewMessage)},
    {"motion", in(C::PointerMotion)},
    {"wheel", in(C::Wheel)},
    {"pointer lost", in(C::PointerLost, false)},
    {"left press inside", in(C::LeftButtonDown)},
    {"right press inside", in(C::RightButtonDown)},
    {"left press outside", in(C::LeftButtonDown, false)},
    {"right press outside", in(C::RightButtonDown, false)},
    {"left release", in(C::LeftButtonUp)},
    {"right release", in(C::RightButtonUp)},
    {"space", in(C::SpaceKey)},
    {"shift", in(C::ShiftKey)},
    {"alt down", withAlt(C::AltDown)},
    {"alt up", in(C::AltUp)},
    {"cmd/ctrl, still held", withCommand(C::CommandKey)},
    {"cmd/ctrl, none held, alt held", withAlt(C::CommandKey)},
    {"cmd/ctrl, none held", in(C::CommandKey)},
    {"other key", in(C::OtherKey)},
    {"unspecified input", in(C::UnspecifiedInput)},
}};

// The interaction table, one row per state and one column per situation above.
TEST(DynamicWaveformInteraction, EveryStateByEveryClassOfMessage) {
    struct Row {
        S state;
        std::array<S, columns> next;
    };
    // A right press inside NormalIdle records the sample under the pointer, 250, as the pressed
    // sample.
    const S OP250 = OperationPrimed{250};
    // Render, wheel, space and shift never change a state, and motion only turns a primed state
    // into its dragging one. In the primed and dragging rows, any press, release, window message,
    // lost pointer or other key drops to the idle state of the same kind. Alt down leads from the
    // other kinds into a precision state. Cmd or Ctrl still held leads to an adjustment state, and
    // Alt up from a precision state leads to NormalIdle, or NormalDragging from PrecisionPlayback.
    const Row rows[] = {
        //      rend win  mot  whl  lost  lIn   rIn  lOut rOut lUp  rUp  spc  shf  altD altU cmdH cmdA cmdN othr unsp
        {NI, {NI, NI, NI, NI, NI, NP, OP250, NI, NI, NI, NI, NI, NI, PI, NI, AI, PI, NI, NI, NI}},
        {NP, {NP, NI, ND, NP, NI, NI, NI, NI, NI, NI, NI, NP, NP, PP, NP, AD, NP, NP, NI, NI}},
        {ND, {ND, NI, ND, ND, NI, NI, NI, NI, NI, NI, NI, ND, ND, PP, ND, AD, ND, ND, NI, NI}},
        {OP, {OP, NI, OD, OP, NI, NI, NI, NI, NI, NI, NI, OP, OP, PO, OP, AI, OP, OP, NI, NI}},
        {OD, {OD, NI, OD, OD, NI, NI, NI, NI, NI, NI, NI, OD, OD, PO, OD, AI, OD, OD, NI, NI}},
        {AI, {AI, AI, AI, AI, AI, AD, AI, AI, AI, AI, AI, AI, AI, PI, AI, AI, PI, NI, AI, AI}},
        {AD, {AD, AI, AD, AD, AI, AI, AI, AI, AI, AI, AI, AD, AD, PP, AD, AI, PP, ND, AI, AI}},
        {PI, {PI, PI, PI, PI, PI, PP, PO, PI, PI, PI, PI, PI, PI, PI, NI, AI, PI, PI, PI, PI}},
        {PP, {PP, PI, PP, PP, PI, PI, PI, PI, PI, PI, PI, PP, PP, PI, ND, AD, PP, PP, PI, PI}},
        {PO, {PO, PI, PO, PO, PI, PI, PI, PI, PI, PI, PI, PO, PO, PI, NI, AI, PO, PO, PI, PI}},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < columns; ++i) {
            // The trace names both the state and the situation, so a failing cell can be found in
            // the table.
            SCOPED_TRACE(::testing::Message() << row.state << ", " << situations[i].first);
            EXPECT_EQ(nextDynamicState(row.state, situations[i].second), row.next[i]);
        }
    }
}

// The rows where the modifiers held, the pointer or the sample under it decide.
TEST(DynamicWaveformInteraction, HeldModifiersAndThePointerWhereTheyMatter) {
    // Readings inside over sample 250 with the given modifiers held, for cases where only the
    // modifiers decide.
    const auto held = [](C c, bool alt, bool command) { return reading(c, alt, command, true, 250); };
    struct Case {
        const char* name;
        S state;
        PointerReading input;
        S expected;
    };
    // A render reads the held modifiers again, so NormalIdle leaves for AdjustmentIdle with Cmd or
    // Ctrl and for PrecisionIdle with Alt, with Cmd or Ctrl winning when both are held. A right
    // press needs a sample under it, and sample 0 counts. Motion and releases act whether or not
    // the pointer is inside.
    const Case cases[] = {
        {"a render with Cmd or Ctrl held leaves NormalIdle", NI, held(C::Render, false, true), AI},
        {"a render with Alt held", NI, held(C::Render, true, false), PI},
        {"Cmd or Ctrl wins over Alt", NI, held(C::Render, true, true), AI},
        {"a left press with Cmd held adjusts, not presses", NI, held(C::LeftButtonDown, false, true), AI},
        {"a right press inside without a sample under it", NI,
         reading(C::RightButtonDown, false, false, true, std::nullopt), NI},
        {"a right press over the first sample", NI, reading(C::RightButtonDown, false, false, true, 0),
         OperationPrimed{0}},
        {"motion outside still turns a right press into a drag", OP, in(C::PointerMotion, false), OD},
        {"a release outside ends an operation press", OD, in(C::RightButtonUp, false), NI},
        {"a right press during a normal drag ends it", ND, in(C::RightButtonDown), NI},
        {"a right press during an adjustment drag ends it", AD, in(C::RightButtonDown), AI},
        {"Alt down in AdjustmentIdle while Cmd is held", AI, held(C::AltDown, true, true), PI},
        {"Alt up in PrecisionIdle with Ctrl held", PI, held(C::AltUp, false, true), AI},
        {"Alt up in PrecisionPlayback with Cmd held", PP, held(C::AltUp, false, true), AD},
        {"Alt up in PrecisionOperation with Cmd held", PO, held(C::AltUp, false, true), AI},
        {"a right press inside with Cmd held in PrecisionIdle", PI, held(C::RightButtonDown, true, true), PO},
        {"Cmd up with Ctrl still held in a normal press", NP, held(C::CommandKey, false, true), AD},
        {"Cmd up with Ctrl still held in an operation press", OP, held(C::CommandKey, false, true), AI},
        {"Ctrl up with Cmd still held in PrecisionOperation", PO, held(C::CommandKey, true, true), AI},
        {"a left release outside ends a precision press", PP, in(C::LeftButtonUp, false), PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextDynamicState(c.state, c.input), c.expected);
    }
}

TEST(DynamicWaveformInteraction, OperationStatesKeepThePressedSample) {
    const S primed = OperationPrimed{37};
    // The motion reading reports sample 250, yet the dragging state keeps the pressed 37, and
    // further motion keeps it too.
    const S dragging = nextDynamicState(primed, in(C::PointerMotion));
    EXPECT_EQ(dragging, S{OperationDragging{37}});
    EXPECT_NE(dragging, S{OperationDragging{250}});  // not the sample under the pointer now
    EXPECT_EQ(nextDynamicState(dragging, in(C::PointerMotion)), S{OperationDragging{37}});
    // Equality counts the sample and the alternative.
    EXPECT_EQ(S{OperationPrimed{7}}, S{OperationPrimed{7}});
    EXPECT_NE(S{OperationPrimed{7}}, S{OperationPrimed{8}});
    EXPECT_NE(S{OperationPrimed{7}}, S{OperationDragging{7}});
}

TEST(DynamicWaveformInteraction, PrecisionCursorModeFollowsThePrecisionStates) {
    // The cases cover all ten states; only the three precision states map to a mode other than
    // PrecisionCursorNone.
    const std::pair<S, PrecisionCursorMode> cases[] = {
        {PI, PrecisionCursorMode::PrecisionCursorIdle},      {PP, PrecisionCursorMode::PrecisionCursorActivating},
        {PO, PrecisionCursorMode::PrecisionCursorModifying}, {NI, PrecisionCursorMode::PrecisionCursorNone},
        {NP, PrecisionCursorMode::PrecisionCursorNone},      {ND, PrecisionCursorMode::PrecisionCursorNone},
        {AI, PrecisionCursorMode::PrecisionCursorNone},      {AD, PrecisionCursorMode::PrecisionCursorNone},
        {OP, PrecisionCursorMode::PrecisionCursorNone},      {OD, PrecisionCursorMode::PrecisionCursorNone},
    };
    for (const auto& [state, mode] : cases) {
        SCOPED_TRACE(::testing::Message() << state);
        EXPECT_EQ(precisionCursorModeOf(state), mode);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicwaveform::interactionTest
