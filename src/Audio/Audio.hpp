#pragma once
// What the loading and editing models need from the file side of the audio engine: read a file, and
// write an edit over the file it came from, each with progress. The application implements it.
#include <string>

#include "Audio/AudioFile.hpp"
#include "Audio/Segments.hpp"
#include "ProgressReporter.hpp"

namespace tavren::audio {

/// Loading and saving the edited file. Both run on a background operation's thread.
class AudioLoader {
public:
    virtual ~AudioLoader() = default;
    /// Loads the WAVE file at `path`; throws AudioFileException (ErrorPerformingOperation).
    [[nodiscard]] virtual AudioFile readAudio(const std::string& path, const ProgressReporter& progress) const = 0;
    /// Writes the audio that `segments` describe, with `audioFile`'s header, over `target` (the file found at
    /// `audioFile`'s path as the save began) behind a backup and returns the segments written; throws the
    /// AudioFileException alternatives of saveAudioFile.
    [[nodiscard]] virtual Segments saveAudio(SaveTarget& target, const AudioFile& audioFile, const Segments& segments,
                                             const ProgressReporter& progress) const = 0;
};

}  // namespace tavren::audio
