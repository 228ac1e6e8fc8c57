#pragma once
// How a screen ends; the screen loop reads it to choose the next screen.
#include <iosfwd>
#include <memory>
#include <string>
#include <variant>

#include "Audio/Segments.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"

namespace tavren::audio {
class AudioFile;
}  // namespace tavren::audio

namespace tavren::screens::shared {

/// A file was dropped onto the window: load it.
struct FileDropped {
    std::string path;
    friend bool operator==(const FileDropped&, const FileDropped&) = default;
};
/// Loading failed: the path and the failure's text.
struct FileLoadErrored {
    std::string path;
    std::string message;
    friend bool operator==(const FileLoadErrored&, const FileLoadErrored&) = default;
};
/// A file was loaded: the file, its segments and its waveform representation, shared read-only.
struct FileLoaded {
    std::shared_ptr<const audio::AudioFile> audioFile;
    audio::Segments segments;
    std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation;
    friend bool operator==(const FileLoaded&, const FileLoaded&) = default;
};
/// The window was asked to close.
struct CloseRequested {
    friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};

using Output = std::variant<FileDropped, FileLoadErrored, FileLoaded, CloseRequested>;

/// Readable form for test failures.
std::ostream& operator<<(std::ostream& out, const Output& output);

}  // namespace tavren::screens::shared
