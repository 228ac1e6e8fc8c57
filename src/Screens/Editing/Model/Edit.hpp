#pragma once
// An edit as the presenter sends it to the editing model: a value that names what it does, so a request
// prints and compares as "removeInvolving 30" or "undo", with the function of the editing state that does it;
// and a model operation under its name, which makes such edits.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {
/// A value an edit is made with, as it prints: samples, a fraction (a zoom's anchor and factor), segments (those a
/// save wrote, printed by their count), or what a failed save left at the path instead of segments.
using EditArgument = std::variant<SampleCount, float, audio::Segments, NoSavedSegments>;

/// A change of the editing state: one or more steps, each the name of a model operation with its arguments
/// and the function that carries it out, run in order. Printed and compared by the names and arguments alone
/// ("removeInvolving 30", "zoomView 0.5 0.9; moveViewCursorBy 0"), so a test or a log tells edits apart
/// without running them. Copying one copies a pointer.
class Edit {
public:
    /// The most arguments a step has.
    static constexpr std::size_t maxArguments = 3;
    using Function = std::function<AppState(const AppState&)>;

    /// One step. The name must outlive the edit (a literal); more than maxArguments arguments, or no function,
    /// is a broken invariant. The program makes its edits through the named operations of Edits.hpp instead.
    Edit(std::string_view name, std::initializer_list<EditArgument> arguments, Function function);
    /// One step without arguments.
    Edit(std::string_view name, Function function) : Edit(name, {}, std::move(function)) {}

    /// Runs the steps, in order, from the state.
    [[nodiscard]] AppState operator()(const AppState& state) const;
    /// This edit's steps, then those of `next`.
    [[nodiscard]] Edit then(const Edit& next) const;

    /// Equal names and arguments, step by step; the functions play no part.
    friend bool operator==(const Edit& a, const Edit& b);
    /// The steps in the order they run, separated by "; ", each its name and its arguments after spaces.
    friend std::ostream& operator<<(std::ostream& out, const Edit& edit);

private:
    struct Step {
        std::string_view name;
        std::array<EditArgument, maxArguments> arguments{};
        std::size_t argumentCount = 0;
        Function function;
    };
    explicit Edit(std::shared_ptr<const std::vector<Step>> steps) : steps_(std::move(steps)) {}

    std::shared_ptr<const std::vector<Step>> steps_;
};

/// An operation of the editing model under its name: given its arguments, it makes the one-step Edit that calls it
/// with them and then the state, named as the operation is ("removeInvolving 30"). Each operation is named once,
/// in the table of Screens/Editing/Model/Edits.hpp, and every edit is made from there.
template <class... Arguments>
class NamedOperation {
public:
    using Function = AppState (*)(Arguments..., const AppState&);

    /// The name must outlive every edit made (a literal).
    constexpr NamedOperation(std::string_view name, Function function) : name_(name), function_(function) {}

    [[nodiscard]] Edit operator()(Arguments... arguments) const {
        return Edit(name_, {EditArgument(arguments)...}, [function = function_, arguments...](const AppState& state) {
            return function(arguments..., state);
        });
    }

private:
    std::string_view name_;
    Function function_;
};
}  // namespace tavren::screens::editing::model
