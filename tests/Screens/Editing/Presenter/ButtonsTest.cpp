/*
 * Tests the undo, redo and save buttons of the editing screen through a driver that lays a button
 * out at a fixed rectangle and feeds it view messages and statuses one at a time, as the presenter
 * does. Statuses decide whether a button is enabled, and pointer messages move it between hovered
 * and pressed. A left press and release inside an enabled button yields one product, printed as
 * PerformAction undo, PerformAction redo or SaveAction. The driver prints whatever a button offers
 * after each message, so a whole click compares as a list of strings.
 */
#include "Screens/Editing/Presenter/Buttons.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Screens/Editing/PresenterFixtures.hpp"
#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::buttonsTest {
namespace {
using namespace shared::fixtures;
using shared::presenter::ButtonIcon;
using shared::presenter::ButtonState;
using shared::presenter::currentStateOf;
using shared::presenter::InputContext;

// Sets undo and redo availability and the save status. The default Saved leaves save enabled.
Status statusWith(bool undoAvailable, bool redoAvailable, SaveStatus saveStatus = Saved{}) {
    Status status;
    status.undoAvailable = undoAvailable;
    status.redoAvailable = redoAvailable;
    status.saveStatus = saveStatus;
    return status;
}

// A button placed at x 5..33, y 10..28, fed one view message at a time as the presenter feeds it.
class Clicking {
public:
    // Lays the button out once at construction, so every later message is hit-tested against x
    // 5..33, y 10..28. The values 34 and 29 themselves lie outside.
    explicit Clicking(EditingButton button) : button_(std::move(button)) {
        const tesk::Layout layout =
            layoutOf({tesk::Absolute{10}, tesk::Absolute{5}, tesk::Absolute{34}, tesk::Absolute{29}});
        button_.reactWithLayout(layout, tesk::Bounds(1, 2, 3, 4));
    }
    /// What the button offers after the message: "request", "action" or "" and its state.
    std::string send(const shared::ViewToPresenter& message) {
        // Each message is folded into the accumulated input context before the button sees it, so
        // a release is judged against the press and the pointer position tracked earlier.
        input_ = shared::presenter::trackInput(message, input_);
        button_.reactWithView(input_);
        return products();
    }
    // Feeds a status and reports what the button offers right after it; the tests expect a status
    // alone never to produce anything.
    std::string answer(const Status& status) {
        button_.reactWithModel(status);
        return products();
    }
    // Reads the present state out of the button's ReactorState, which begins as Static with the
    // initial state.
    ButtonState state() const { return currentStateOf(button_.buttonStateOf()); }
    const EditingButton& button() const { return button_; }

private:
    // Prints the model request first, then the presenter action; an empty string means the button
    // offers neither.
    std::string products() const {
        std::ostringstream out;
        if (const auto request = button_.productForModel()) out << editing::fixtures::describe(*request);
        if (const auto action = button_.productForPresenter()) out << *action;
        return out.str();
    }
    EditingButton button_;
    InputContext input_ = shared::presenter::defaultInputContext;
};

TEST(Buttons, StartAndIcons) {
    struct Case {
        const char* name;
        EditingButton button;
        graphics::TextureKind icon;
        ButtonState start;
    };
    const Case cases[] = {
        {"undo", undoButton(), graphics::TextureKind::EditScreenUndoIcon, ButtonState::Disabled},
        {"redo", redoButton(), graphics::TextureKind::EditScreenRedoIcon, ButtonState::Disabled},
        {"save", saveButton(), graphics::TextureKind::EditScreenSaveIcon, ButtonState::Enabled},
    };
    // These buttons are never laid out, so their bounds stay the empty rectangle. iconOf pairs the
    // button's texture with whichever state is asked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button.buttonStateOf(), (shared::presenter::ReactorState<ButtonState>(
                                                shared::presenter::Static<ButtonState>{c.start})));
        EXPECT_EQ(c.button.buttonBoundsOf(), primitive::Rectangle{});
        for (const auto state : {ButtonState::Disabled, ButtonState::Enabled, ButtonState::Hovered, ButtonState::Pressed})
            EXPECT_EQ(c.button.iconOf(state), (ButtonIcon{c.icon, state}));
        EXPECT_FALSE(c.button.productForModel());
        EXPECT_FALSE(c.button.productForPresenter());
    }
}

// Every Status enables or disables each button by its own condition; an enabled button that is hovered or
// pressed keeps its state.
TEST(Buttons, EnabledByEveryStatus) {
    struct Case {
        const char* name;
        EditingButton (*make)();
        Status status;
        ButtonState afterStart;
    };
    // Undo and redo follow only their own availability flag. Save is disabled only while Saving,
    // at any progress, even 1.0.
    const Case cases[] = {
        {"undo with history", undoButton, statusWith(true, false), ButtonState::Enabled},
        {"undo without", undoButton, statusWith(false, true), ButtonState::Disabled},
        {"redo with history", redoButton, statusWith(false, true), ButtonState::Enabled},
        {"redo without", redoButton, statusWith(true, false), ButtonState::Disabled},
        {"save when saved", saveButton, statusWith(false, false, Saved{}), ButtonState::Enabled},
        {"save when unsaved", saveButton, statusWith(false, false, Unsaved{}), ButtonState::Enabled},
        {"save after a failed save", saveButton, statusWith(false, false, SaveErrored{}), ButtonState::Enabled},
        {"save while saving", saveButton, statusWith(true, true, Saving{0.5f}), ButtonState::Disabled},
        {"save while saving, done", saveButton, statusWith(true, true, Saving{1.0f}), ButtonState::Disabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button shows the state one status gives it, and the status alone offers nothing.
        Clicking fresh(c.make());
        EXPECT_EQ(fresh.answer(c.status), "");
        EXPECT_EQ(fresh.state(), c.afterStart);

        // Hovered, then the same Status again.
        Clicking hovered(c.make());
        (void)hovered.answer(statusWith(true, true));
        (void)hovered.send(moveTo(10, 15));
        (void)hovered.send(moveTo(11, 15));
        // The hovered button was first enabled and then moved over twice. The case's status keeps
        // Hovered when it enables the button and replaces it with Disabled when it does not.
        const bool enabled = c.afterStart == ButtonState::Enabled;
        EXPECT_EQ(hovered.state(), ButtonState::Hovered);
        (void)hovered.answer(c.status);
        EXPECT_EQ(hovered.state(), enabled ? ButtonState::Hovered : ButtonState::Disabled);
    }
}

// The product appears on the release and only there; the message after it gives nothing again.
// Leaving while pressed cancels the click even if the pointer returns before release. The right
// button, a key and a release outside give nothing; x 34 is past the right edge, while (5, 10) is
// inside.
TEST(Buttons, ClicksGiveOneRequestOrAction) {
    struct Case {
        const char* name;
        EditingButton (*make)();
        std::vector<shared::ViewToPresenter> messages;
        std::vector<std::string> products;  // after each message
    };
    const auto pointerAt = moveTo(10, 15);
    const Case cases[] = {
        {"undo click", undoButton, {pointerAt, leftDown(10, 15), leftUp(10, 15), renderMessage()},
         {"", "", "PerformAction undo", ""}},
        {"redo click", redoButton, {pointerAt, leftDown(10, 15), leftUp(10, 15), moveTo(12, 16)},
         {"", "", "PerformAction redo", ""}},
        {"save click", saveButton, {pointerAt, leftDown(10, 15), leftUp(10, 15)}, {"", "", "SaveAction"}},
        {"release after leaving and coming back", undoButton,
         {pointerAt, leftDown(10, 15), moveTo(40, 15), moveTo(10, 15), leftUp(10, 15)}, {"", "", "", "", ""}},
        {"released outside", undoButton, {pointerAt, leftDown(10, 15), leftUp(40, 15)}, {"", "", ""}},
        {"right button", undoButton, {pointerAt, press(shared::MouseButton::RightButton, 10, 15),
                                      release(shared::MouseButton::RightButton, 10, 15)},
         {"", "", ""}},
        {"right edge is outside", redoButton, {moveTo(34, 15), leftDown(34, 15), leftUp(34, 15)}, {"", "", ""}},
        {"left and top edges are inside", redoButton, {moveTo(5, 10), leftDown(5, 10), leftUp(5, 10)},
         {"", "", "PerformAction redo"}},
        {"a key is no click", saveButton, {pointerAt, keyDown(shared::KeyName::KeySpace), keyUp(shared::KeyName::KeySpace)},
         {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clicking clicking(c.make());
        (void)clicking.answer(statusWith(true, true));  // everything enabled
        std::vector<std::string> products;
        for (const auto& message : c.messages) products.push_back(clicking.send(message));
        EXPECT_EQ(products, c.products);
    }
}

// Clicking undo with one entry to undo: the answer to the undo disables undo and enables redo in the same
// cycle, before the frame.
TEST(Buttons, UndoClickAnsweredInTheSameCycle) {
    // Both buttons see the same messages, as within one frame. The status answering the undo, now
    // with only redo available, swaps their states before any render message.
    Clicking undo(undoButton());
    Clicking redo(redoButton());
    (void)undo.answer(statusWith(true, false));
    (void)redo.answer(statusWith(true, false));
    for (const auto& message : {moveTo(10, 15), leftDown(10, 15)}) {
        (void)undo.send(message);
        (void)redo.send(message);
    }
    EXPECT_EQ(undo.send(leftUp(10, 15)), "PerformAction undo");
    (void)redo.send(leftUp(10, 15));
    (void)undo.answer(statusWith(false, true));
    (void)redo.answer(statusWith(false, true));
    EXPECT_EQ(undo.state(), ButtonState::Disabled);
    EXPECT_EQ(redo.state(), ButtonState::Enabled);
}

// A disabled button gives nothing however it is clicked, also when it was disabled while pressed (the undo
// key emptied the undo stack while the mouse held the button down).
TEST(Buttons, DisabledButtonsGiveNothing) {
    // Pressed and then disabled by a status while still down: neither the disabling status nor the
    // later release yields anything.
    Clicking held(undoButton());
    (void)held.answer(statusWith(true, false));
    (void)held.send(moveTo(10, 15));
    (void)held.send(leftDown(10, 15));
    EXPECT_EQ(held.state(), ButtonState::Pressed);
    EXPECT_EQ(held.answer(statusWith(false, false)), "");
    EXPECT_EQ(held.send(leftUp(10, 15)), "");

    // Redo never becomes enabled, because each status says redo is unavailable, so all three
    // messages and three statuses answer empty.
    Clicking never(redoButton());
    std::vector<std::string> products;
    for (const auto& message : {moveTo(10, 15), leftDown(10, 15), leftUp(10, 15)}) {
        products.push_back(never.send(message));
        products.push_back(never.answer(statusWith(true, false)));
    }
    EXPECT_EQ(products, std::vector<std::string>(6, ""));

    // Save is disabled from the start of a save, at progress 0, and ignores a full click. A later
    // Unsaved status enables it again.
    Clicking saving(saveButton());
    (void)saving.answer(statusWith(false, false, Saving{0.0f}));
    EXPECT_EQ(saving.send(moveTo(10, 15)), "");
    EXPECT_EQ(saving.send(leftDown(10, 15)), "");
    EXPECT_EQ(saving.send(leftUp(10, 15)), "");
    (void)saving.answer(statusWith(false, false, Unsaved{}));
    EXPECT_EQ(saving.state(), ButtonState::Enabled);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::buttonsTest
