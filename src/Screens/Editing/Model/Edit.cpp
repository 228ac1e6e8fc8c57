/*
 * Builds edits as one shared, immutable list of named steps, each with up to maxArguments
 * arguments and the function it runs. Running an edit feeds the state through the functions in
 * order; then makes a new list from both edits' steps and leaves both of them unchanged. Comparing
 * and printing read only the names and arguments, never the functions.
 */
#include "Screens/Editing/Model/Edit.hpp"

#include <algorithm>
#include <ostream>

#include "InvariantFailure.hpp"
#include "Overloaded.hpp"

namespace tavren::screens::editing::model {
Edit::Edit(std::string_view name, std::initializer_list<EditArgument> arguments, Function function) {
    if (arguments.size() > maxArguments) throw InvariantFailure("an edit step with too many arguments");
    if (!function) throw InvariantFailure("an edit step without a function");
    // Slots past argumentCount keep their default value, and comparison and printing never read
    // them.
    Step step{name, {}, arguments.size(), std::move(function)};
    std::copy(arguments.begin(), arguments.end(), step.arguments.begin());
    steps_ = std::make_shared<const std::vector<Step>>(std::vector<Step>{std::move(step)});
}

AppState Edit::operator()(const AppState& state) const {
    const std::vector<Step>& steps = *steps_;
    // Every edit has at least one step: the public constructor makes one, and then only joins
    // non-empty lists, so front() always exists.
    AppState next = steps.front().function(state);
    for (std::size_t i = 1; i < steps.size(); ++i) next = steps[i].function(next);
    return next;
}

Edit Edit::then(const Edit& next) const {
    std::vector<Step> steps = *steps_;
    steps.insert(steps.end(), next.steps_->begin(), next.steps_->end());
    return Edit(std::make_shared<const std::vector<Step>>(std::move(steps)));
}

bool operator==(const Edit& a, const Edit& b) {
    const auto sameStep = [](const Edit::Step& s, const Edit::Step& t) {
        // Only the first argumentCount arguments count, so unused slots never make two steps
        // differ.
        return s.name == t.name && s.argumentCount == t.argumentCount &&
               std::equal(s.arguments.begin(), s.arguments.begin() + static_cast<std::ptrdiff_t>(s.argumentCount),
                          t.arguments.begin());
    };
    // The four-iterator form also requires both edits to have the same number of steps.
    return std::equal(a.steps_->begin(), a.steps_->end(), b.steps_->begin(), b.steps_->end(), sameStep);
}

std::ostream& operator<<(std::ostream& out, const Edit& edit) {
    const char* separator = "";
    for (const Edit::Step& step : *edit.steps_) {
        out << separator << step.name;
        for (std::size_t i = 0; i < step.argumentCount; ++i)
            std::visit(Overloaded{
                           [&](const audio::Segments& segments) {
                               out << ' ' << audio::segmentCountOf(segments) << " segments";
                           },
                           [&](auto value) { out << ' ' << value; },
                       },
                       step.arguments[i]);
        // Set after the first step, so steps print as "zoomView 0.5 0.9; moveViewCursorBy 0".
        separator = "; ";
    }
    return out;
}
}  // namespace tavren::screens::editing::model
