#pragma once
// Writing a WAVE file at a path, as the program's callers that start from a path do.
#include <string>

#include "Audio/WaveFile.hpp"

namespace tavren::testing {
/// Writes `file`'s header and the samples of `segments` to a file at `path` (created, or emptied when there) with
/// audio::writeWaveFile, and closes it: audio too long for the file's format is refused (AudioTooLongForFileFormat)
/// before anything is made, the file is made with audio::createWaveFile and closed with audio::closeWaveFile.
/// Reports and fails as those do.
void writeWaveFileAt(const std::string& path, const audio::WaveFile& file, const audio::Segments& segments,
                     const ProgressReporter& progress);
}  // namespace tavren::testing
