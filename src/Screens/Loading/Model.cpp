/*
 * Gives a stage failure's display text, and the program's three stage factories. Each factory runs
 * on the caller's thread. It captures by value what its action reads, so the action can run later
 * on an operation's own thread.
 */
#include "Screens/Loading/Model.hpp"

#include <stdexcept>

#include "Audio/Segmentation.hpp"
#include "Machine/Scheduling.hpp"

namespace tavren::screens::loading {
// Rethrowing is how the stored exception is reached. A standard exception gives its what() text,
// and anything else gives the fixed text.
std::string displayTextOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

LoadingStages programStages(std::shared_ptr<const audio::AudioLoader> loader) {
    LoadingStages stages;
    // Calling this only builds the action. Reading starts when an operation runs the returned
    // action, which first moves that thread into the workers' scheduling class.
    stages.reading = [loader = std::move(loader)](const std::string& path) -> StageAction<LoadedFile> {
        return [loader, path](const ProgressReporter& report) {
            machine::scheduleAsWorker();
            return std::make_shared<const audio::AudioFile>(loader->readAudio(path, report));
        };
    };
    stages.segmenting = [](const LoadedFile& file, float thresholdDb,
                           std::int64_t maxSilenceMs) -> StageAction<audio::Segments> {
        return [file, thresholdDb, maxSilenceMs](const ProgressReporter& report) {
            machine::scheduleAsWorker();
            audio::Segments segments = audio::segmentWaveFile(file->waveFileOf(), thresholdDb, maxSilenceMs, report);
            // Here, off the main thread, rather than in the first edits.
            audio::readyStorageForEdits(segments);
            return segments;
        };
    };
    // visualsStage is called here, on the thread asking for the stage. Only the build it returns
    // runs on the operation's thread.
    stages.creatingVisuals = [](const LoadedFile& file, const audio::Segments& segments,
                                float floorDb) -> StageAction<Representation> {
        // The levels come from the samples; the WAVE content is shared, not copied.
        return [build = editing::view::waveform::visualsStage(file->sharedWaveFileOf(), segments, floorDb)](
                   const ProgressReporter& report) {
            machine::scheduleAsWorker();
            return build(report);
        };
    };
    return stages;
}
}  // namespace tavren::screens::loading
