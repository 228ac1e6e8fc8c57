#include "Screens/Editing/Model/Context.hpp"

#include "Audio/Cursor.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model {

bool leavesFileDamaged(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const audio::AudioFileException& error) {
        return std::holds_alternative<audio::ErrorRestoringBackup>(error.errorOf()) ||
               std::holds_alternative<audio::ErrorWritingWithoutBackup>(error.errorOf());
    } catch (...) {
        return false;
    }
}

SaveStatus savedStatusOf(const AppState& state) {
    if (!state.saveState.savedSegments) return SaveErrored{};
    if (!state.saveState.matchesSaved) return Unsaved{};
    return Saved{};
}

Status statusOf(const AppState& snapshot, bool playing, SaveStatus saveStatus,
                std::optional<std::exception_ptr> saveError, Representation representation) {
    const Model& model = snapshot.model;
    const References& references = model.references;
    const audio::AudioFile& file = audioFileOf(model);
    Status status;
    status.currentSegments = model.segments;
    status.redoAvailable = !snapshot.redoStack.empty();
    status.undoAvailable = !snapshot.undoStack.empty();
    status.saveError = std::move(saveError);
    status.filePath = audio::pathOf(file);
    status.playbackActive = playing;
    status.playbackPosition = getPlaybackCursorPosition(model);
    status.audioSampleType = audio::sampleTypeOf(file);
    status.saveStatus = std::move(saveStatus);
    status.visibleSegments = audio::getExactSegments(audio::SpanRequest{references.mainView.length, audio::SpanMode::Exact},
                                                     references.mainView.cursor, model.segments);
    status.representation = std::move(representation);
    status.markingPosition = getMarkingCursorPosition(model);
    status.totalSamples = audio::totalLengthOf(model.segments);
    status.audioSampleRate = static_cast<std::uint32_t>(audio::sampleRateOf(file));
    status.viewStart = positionOf(references.mainView.cursor, model.segments);
    status.viewSpan = references.mainView.length;
    return status;
}

}  // namespace tavren::screens::editing::model
