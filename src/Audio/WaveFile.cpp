#include "Audio/WaveFile.hpp"

#include <optional>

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
// Runs a step of writing a file, its failures turned into the writer's: an I/O failure is
// WaveFileWriteContentsException, audio too long passes as it is, anything else is UnanticipatedErrorWritingWaveFile.
template <class Step>
decltype(auto) asWritingStep(Step step) {
    try {
        return step();
    } catch (const IOError& e) {
        throw WaveFileException(e);
    } catch (const wave::AudioTooLongForFileFormat&) {
        throw;
    } catch (...) {
        throw WaveFileException(WaveFileException::UnanticipatedErrorWritingWaveFile{});
    }
}
}  // namespace

void writeWaveFile(file::File& destination, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress) {
    progress(0.0f);
    asWritingStep([&] { wave::writeWaveFileContents(destination, file, segments, progress); });
}

void writeWaveFileAt(const std::string& path, const WaveFile& file, const Segments& segments,
                     const ProgressReporter& progress) {
    // Refused before the file is made: an existing file would otherwise be emptied for nothing.
    if (!wave::fitsFileFormat(file, totalLengthOf(segments))) throw wave::AudioTooLongForFileFormat();
    std::optional<file::File> written;
    try {
        asWritingStep([&] { written.emplace(file::File::createForWriting(path)); });
    } catch (const WaveFileException&) {
        progress(0.0f);  // the write's first report, made before anything of it can fail
        throw;
    }
    writeWaveFile(*written, file, segments, progress);
    asWritingStep([&] { written->close(); });
}
}  // namespace tavren::audio
