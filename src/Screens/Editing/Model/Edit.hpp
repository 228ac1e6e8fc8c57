#pragma once
// An edit as the presenter sends it to the editing model: a value that names what it does, so a request
// prints and compares as "removeInvolving 30" or "undo", with the function of the editing state that does it.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {
/// A value an edit is made with, as it prints: samples, or a fraction (a zoom's anchor and factor).
using EditArgument = std::variant<SampleCount, float>;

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
    /// is a broken invariant.
    Edit(std::string_view name, std::initializer_list<EditArgument> arguments, Function function);
    /// One step without arguments.
    Edit(std::string_view name, Function function) : Edit(name, {}, std::move(function)) {}

    /// The step that calls the operation with the arguments and then the state, under the operation's name:
    /// Edit::calling("removeInvolving", removeInvolving, SampleCount{30}) prints "removeInvolving 30".
    template <class... Arguments>
    [[nodiscard]] static Edit calling(std::string_view name,
                                      AppState (*operation)(std::type_identity_t<Arguments>..., const AppState&),
                                      Arguments... arguments) {
        return Edit(name, {EditArgument(arguments)...},
                    [operation, arguments...](const AppState& state) { return operation(arguments..., state); });
    }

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
}  // namespace tavren::screens::editing::model
