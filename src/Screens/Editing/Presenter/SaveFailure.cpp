/*
 * Builds the failed-save alert from the shared title and a body: the file-state text and the
 * reason, joined by a blank line and made displayable.
 */
#include "Screens/Editing/Presenter/SaveFailure.hpp"

#include "Graphics/DisplayText.hpp"

namespace tavren::screens::editing::presenter {
shared::Alert saveFailedAlert(const audio::SaveFailure& failure) {
    return shared::Alert{std::string(saveFailedTitle),
                         graphics::displayableUtf8(audio::fileStateText(failure) + "\n\n" + audio::reasonOf(failure))};
}
}  // namespace tavren::screens::editing::presenter
