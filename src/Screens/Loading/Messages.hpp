#pragma once
// What the loading screen's presenter and model say to each other once per frame: the presenter asks for
// news or for the end, the model answers with the progress of the three loading stages.
#include <iosfwd>
#include <string>
#include <variant>

#include "Screens/Shared/Output.hpp"

namespace tavren::screens::loading {
/// The model's answer: the file being loaded and the fraction done of each stage. A finished stage reads
/// exactly 1, one not begun exactly 0, the running one the fraction it last reported.
struct Progress {
    /// The path the model was given while reading, the loaded file's path afterwards.
    std::string loadingPath;
    float fileLoadProgress = 0.0F;
    float segmentationProgress = 0.0F;
    float visualsCreationProgress = 0.0F;
    friend bool operator==(const Progress&, const Progress&) = default;
};
[[nodiscard]] inline const std::string& loadingPathOf(const Progress& p) { return p.loadingPath; }
[[nodiscard]] inline float fileLoadProgressOf(const Progress& p) { return p.fileLoadProgress; }
[[nodiscard]] inline float segmentationProgressOf(const Progress& p) { return p.segmentationProgress; }
[[nodiscard]] inline float visualsCreationProgressOf(const Progress& p) { return p.visualsCreationProgress; }
/// The model's only message to its presenter.
using ModelToPresenter = Progress;

/// Poll the running stage once and answer with the progress.
struct Report {
    friend bool operator==(const Report&, const Report&) = default;
};
/// Cancel the running stage, wait for it, and end the screen with this output.
struct Stop {
    shared::Output output;
    friend bool operator==(const Stop&, const Stop&) = default;
};
/// The presenter's request of each frame.
using PresenterToModel = std::variant<Report, Stop>;

/// Readable forms for test failures, e.g. "Progress{/a.wav, 1, 0.5, 0}", "Stop{CloseRequested}".
std::ostream& operator<<(std::ostream& out, const Progress& progress);
std::ostream& operator<<(std::ostream& out, const PresenterToModel& request);
}  // namespace tavren::screens::loading
