#pragma once
// The program's loader: reads and saves through the audio engine, a read waiting for a save of the same file.
#include "Audio/Audio.hpp"
#include "Control/Saves.hpp"

namespace tavren::control {

/// The application's loader: readAudioFile and saveAudioFile. A read first waits for the saves of its file in the
/// program's list, which would leave the file half-written under the reader.
class IOAudioLoader final : public audio::AudioLoader {
public:
    explicit IOAudioLoader(Saves& saves = programSaves()) : saves_(saves) {}
    [[nodiscard]] audio::AudioFile readAudio(const std::string& path, const ProgressReporter& progress) const override;
    [[nodiscard]] audio::Segments saveAudio(audio::SaveTarget& target, const audio::AudioFile& audioFile,
                                            const audio::Segments& segments,
                                            const ProgressReporter& progress) const override;

private:
    Saves& saves_;
};

}  // namespace tavren::control
