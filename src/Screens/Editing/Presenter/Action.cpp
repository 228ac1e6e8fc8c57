/*
 * Turns a presenter action into the plain request the model receives, and prints an action
 * readably for test failures. An output action becomes Stop carrying the same output, and a save
 * action becomes Save, which has no fields.
 */
#include "Screens/Editing/Presenter/Action.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
PresenterToModel actionRequest(const PresenterAction& action) {
    return std::visit(Overloaded{
                          [](const OutputAction& a) -> PresenterToModel { return Stop{a.output}; },
                          [](const SaveAction&) -> PresenterToModel { return Save{}; },
                      },
                      action);
}

std::ostream& operator<<(std::ostream& out, const PresenterAction& action) {
    std::visit(Overloaded{
                   [&](const OutputAction& a) { out << "OutputAction{" << a.output << '}'; },
                   [&](const SaveAction&) { out << "SaveAction"; },
               },
               action);
    return out;
}
}  // namespace tavren::screens::editing::presenter
