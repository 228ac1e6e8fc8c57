/*
 * Reads and saves audio files through the audio engine, and each read first waits out this
 * process's unended saves of that same file.
 */
#include "Control/IOAudioLoader.hpp"

namespace tavren::control {

audio::AudioFile IOAudioLoader::readAudio(const std::string& path, const ProgressReporter& progress) const {
    // This blocks before reading, and progress is called before each bounded wait, so a reporter
    // that throws can end the wait.
    saves_.waitForSavesOf(path, progress);
    return audio::readAudioFile(path, progress);
}

audio::Segments IOAudioLoader::saveAudio(audio::SaveTarget& target, const audio::AudioFile& audioFile,
                                         const audio::Segments& segments, const ProgressReporter& progress) const {
    return audio::saveAudioFile(target, audioFile.waveFileOf(), segments, progress);
}

}  // namespace tavren::control
