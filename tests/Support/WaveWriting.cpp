/*
 * Checks the length against the format first, so audio that is too long throws before any file
 * exists; it then creates, writes and closes the file in that order.
 */
#include "Support/WaveWriting.hpp"

namespace tavren::testing {
void writeWaveFileAt(const std::string& path, const audio::WaveFile& file, const audio::Segments& segments,
                     const ProgressReporter& progress) {
    if (!audio::wave::fitsFileFormat(file, audio::totalLengthOf(segments))) {
        throw audio::wave::AudioTooLongForFileFormat();
    }
    file::File written = audio::createWaveFile(path, progress);
    audio::writeWaveFile(written, file, segments, progress);
    audio::closeWaveFile(written);
}
}  // namespace tavren::testing
