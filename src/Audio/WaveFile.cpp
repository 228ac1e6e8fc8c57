#include "Audio/WaveFile.hpp"

#include "Overloaded.hpp"

namespace tavren::audio {
namespace {
std::string textOf(const WaveFileException::Cause& cause) {
    return std::visit(
        Overloaded{
            [](const WaveFileException::UnanticipatedErrorReadingWaveFile&) {
                return std::string("UnanticipatedErrorReadingWaveFile");
            },
            [](const WaveFileException::UnanticipatedErrorWritingWaveFile&) {
                return std::string("UnanticipatedErrorWritingWaveFile");
            },
            [](const wave::WaveFileContentsException& e) {
                return "WaveFileReadContentsException " + e.argumentText();
            },
            [](const wave::WaveFileHeaderException& e) { return "WaveFileReadHeaderException " + e.argumentText(); },
            [](const IOError& e) { return std::string("WaveFileWriteContentsException ") + e.what(); },
        },
        cause);
}
}  // namespace

WaveFileException::WaveFileException(Cause cause) : std::runtime_error(textOf(cause)), cause_(std::move(cause)) {}

std::string WaveFileException::argumentText() const {
    if (cause_.index() < 2) return what();
    return std::string("(") + what() + ")";
}

WaveFile readWaveFile(const std::string& path, const ProgressReporter& progress) {
    progress(0.0f);
    try {
        return wave::readWaveFileContents(path, progress);
    } catch (const wave::WaveFileContentsException& e) {
        throw WaveFileException(e);
    } catch (const wave::WaveFileHeaderException& e) {
        throw WaveFileException(e);
    } catch (...) {
        throw WaveFileException(WaveFileException::UnanticipatedErrorReadingWaveFile{});
    }
}

namespace {
// Writes to `destination` (a path, or an open file written over) as writeWaveFile says.
template <class Destination>
void writeTo(Destination& destination, const WaveFile& file, const Segments& segments,
             const ProgressReporter& progress) {
    progress(0.0f);
    try {
        wave::writeWaveFileContents(destination, file, segments, progress);
    } catch (const IOError& e) {
        throw WaveFileException(e);
    } catch (const wave::AudioTooLongForFileFormat&) {
        throw;
    } catch (...) {
        throw WaveFileException(WaveFileException::UnanticipatedErrorWritingWaveFile{});
    }
}
}  // namespace

void writeWaveFile(const std::string& path, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress) {
    writeTo(path, file, segments, progress);
}

void writeWaveFile(file::File& existing, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress) {
    writeTo(existing, file, segments, progress);
}
}  // namespace tavren::audio
