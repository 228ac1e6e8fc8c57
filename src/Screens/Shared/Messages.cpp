/*
 * Prints both kinds of message that cross between a screen's view and its presenter, visiting each
 * variant with one lambda per alternative. Question and information boxes print their own text and
 * then, only when they carry one, the frame they stand over, through the same summary a plain
 * Display uses.
 */
#include "Screens/Shared/Messages.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::shared {
// Each alternative needs a lambda here, or the visit does not compile.
std::ostream& fromview::operator<<(std::ostream& out, const ViewToPresenter& message) {
    std::visit(Overloaded{
                   [&](const fromview::CloseRequested&) { out << "CloseRequested"; },
                   [&](const fromview::ContentDisplaying& m) {
                       out << "ContentDisplaying{" << (m.displaying ? "true" : "false") << '}';
                   },
                   [&](const fromview::FileDropped& m) { out << "FileDropped{\"" << m.path << "\"}"; },
                   [&](const fromview::Interactivity& m) { out << "Interactivity{" << m.input << '}'; },
                   [&](const fromview::PromptResponse& m) {
                       out << "PromptResponse{";
                       // A box closed without a choice prints none rather than an id.
                       if (m.optionId)
                           out << *m.optionId;
                       else
                           out << "none";
                       out << '}';
                   },
                   [&](const fromview::WindowResized& m) { out << "WindowResized{" << m.dimensions << '}'; },
                   [&](const fromview::Render&) { out << "Render"; },
               },
               message);
    return out;
}

namespace {
void print(std::ostream& out, const Display& display) {
    // The frame is summarised as its item count and title; the draw items themselves are not
    // printed.
    out << "Display{" << display.content.size() << " items, \"" << display.title << "\"}";
}
void printBehind(std::ostream& out, const std::optional<Display>& behind) {
    // With no behind frame nothing is added, so a box over the window's current state ends at its
    // closing brace.
    if (!behind) return;
    out << " over ";
    print(out, *behind);
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const PresenterToView& answer) {
    std::visit(Overloaded{
                   [&](const Display& a) { print(out, a); },
                   [&](const Alert& a) {
                       out << "Alert{\"" << a.title << "\", \"" << a.message << "\"}";
                       printBehind(out, a.behind);
                   },
                   [&](const Notify& a) {
                       out << "Notify{\"" << a.title << "\", \"" << a.message << "\"}";
                       printBehind(out, a.behind);
                   },
                   [&](const Prompt& a) {
                       out << "Prompt{\"" << a.title << "\", \"" << a.message << "\"";
                       // Each option in button order, through DialogOption's printer.
                       for (const auto& option : a.options) out << ", " << option;
                       out << '}';
                       printBehind(out, a.behind);
                   },
               },
               answer);
    return out;
}
}  // namespace tavren::screens::shared
