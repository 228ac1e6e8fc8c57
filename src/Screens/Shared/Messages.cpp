#include "Screens/Shared/Messages.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::shared {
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

std::ostream& operator<<(std::ostream& out, const PresenterToView& answer) {
    std::visit(Overloaded{
                   [&](const Display& a) { out << "Display{" << a.content.size() << " items, \"" << a.title << "\"}"; },
                   [&](const Alert& a) { out << "Alert{\"" << a.title << "\", \"" << a.message << "\"}"; },
                   [&](const Notify& a) { out << "Notify{\"" << a.title << "\", \"" << a.message << "\"}"; },
                   [&](const Prompt& a) {
                       out << "Prompt{\"" << a.title << "\", \"" << a.message << "\"";
                       for (const auto& option : a.options) out << ", " << option;
                       out << '}';
                   },
               },
               answer);
    return out;
}
}  // namespace tavren::screens::shared
