#include "Screens/Editing/Presenter/Title.hpp"

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// The gauge while saving, from the fullest down. The thresholds are single-precision values and the
// comparisons stay in single precision: a fraction of exactly 0.67f is not above 0.67f, whereas 0.67f > 0.67
// would be true (0.67f lies above 0.67); likewise at 0.33 and 0.17. At 0.83 (0.83f lies below it) and 0.5 the
// two precisions agree.
std::string_view savingGauge(float fraction) {
    if (fraction > 0.83f) return "\u2631";  // ☱
    if (fraction > 0.67f) return "\u2632";  // ☲
    if (fraction > 0.5f) return "\u2633";   // ☳
    if (fraction > 0.33f) return "\u2634";  // ☴
    if (fraction > 0.17f) return "\u2635";  // ☵
    return "\u2636";                         // ☶, also for NaN, which passes no comparison
}
}  // namespace

std::string_view saveGauge(const SaveStatus& status) {
    return std::visit(Overloaded{
                          [](const SaveErrored&) -> std::string_view { return "\u26A0"; },  // ⚠
                          [](const Saved&) -> std::string_view { return "\u2630"; },        // ☰
                          [](const Saving& s) { return savingGauge(s.fraction); },
                          [](const Unsaved&) -> std::string_view { return "\u2637"; },  // ☷
                      },
                      status);
}

std::string_view fileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string composeWindowTitle(std::string_view programName, const Status& status) {
    const std::string& path = filePathOf(status);
    std::string title(saveGauge(saveStatusOf(status)));
    title += ' ';
    title += fileNameOf(path);
    title += " - ";
    title += programName;
    title += " - ";
    title += path;
    return title;
}
}  // namespace tavren::screens::editing::presenter
