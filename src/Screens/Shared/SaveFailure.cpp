/*
 * Builds the alert for a failed save and shows the alerts of failed saves whose screen has ended.
 */
#include "Screens/Shared/SaveFailure.hpp"

#include <variant>

#include "Graphics/DisplayText.hpp"

namespace tavren::screens::shared {
Alert saveFailedAlert(const audio::SaveFailure& failure) {
    return Alert{std::string(saveFailedTitle),
                 graphics::displayableUtf8(audio::fileStateText(failure) + "\n\n" + audio::reasonOf(failure))};
}

void tellFailedOrphans(control::Saves& saves, const std::function<void(const Alert&)>& show) {
    for (const auto& save : saves.sweepEndedOrphans()) {
        // optional::value and std::get both throw unless the swept save has ended with a
        // SaveFailure.
        show(saveFailedAlert(std::get<audio::SaveFailure>(save->outcomeOf().value())));
        save->markTold();
    }
}
}  // namespace tavren::screens::shared
