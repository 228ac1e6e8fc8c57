#pragma once
// The one door through which the program reads and writes WAVE files: progress from 0.0, and one failure type.
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "Audio/Segments.hpp"
#include "Audio/Wave/Content.hpp"
#include "Audio/Wave/Header.hpp"
#include "File/File.hpp"
#include "ProgressReporter.hpp"

namespace tavren::audio {
using wave::WaveFile;

/// Why reading or writing a WAVE file failed. what() is the text standing alone, e.g.
/// "WaveFileReadHeaderException OnlyMonoSupported".
class WaveFileException : public std::runtime_error {
public:
    struct UnanticipatedErrorReadingWaveFile {};
    struct UnanticipatedErrorWritingWaveFile {};
    using Cause = std::variant<UnanticipatedErrorReadingWaveFile, UnanticipatedErrorWritingWaveFile,
                               wave::WaveFileContentsException, wave::WaveFileHeaderException, IOError>;
    /// WaveFileReadContentsException, WaveFileReadHeaderException and WaveFileWriteContentsException carry the
    /// contents failure, the header failure and the I/O failure.
    explicit WaveFileException(Cause cause);

    [[nodiscard]] const Cause& causeOf() const { return cause_; }
    /// The text as the field of another failure's text: alternatives with a field enclosed in parentheses.
    [[nodiscard]] std::string argumentText() const;

private:
    Cause cause_;
};

/// Reports 0.0, then reads the header and all samples of the file at `path` (progress after every 512 samples,
/// exactly 1.0 at the end). Every failure is a WaveFileException; a failure of the first report passes unchanged.
[[nodiscard]] WaveFile readWaveFile(const std::string& path, const ProgressReporter& progress);

/// Reports 0.0, then writes over the open regular file `destination` in place, from its start
/// (wave::writeWaveHeaderAndData): a header made from `file`'s header record and the samples `segments` describe,
/// reporting after each segment; what is left of it beyond the new end is cut off, and it is flushed and fsynced. It
/// stays open: its owner closes it. An I/O failure is WaveFileWriteContentsException, audio too long for the file's
/// format is AudioTooLongForFileFormat (refused before the file is touched), anything else
/// UnanticipatedErrorWritingWaveFile; a failure of the first report passes unchanged.
void writeWaveFile(file::File& destination, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress);
/// Writes a WAVE file at `path`, as writeWaveFile writes one over an open file: audio too long for the file's format is
/// refused first (AudioTooLongForFileFormat), before anything is made; then the file at `path` is created, or emptied
/// when there, written and closed. Every failure of making, writing or closing the file is a WaveFileException as
/// writeWaveFile's are (an IOError told of the path with its step: WaveFileWriteContentsException), and `progress` gets
/// the write's first report, 0.0, even when the file cannot be made; a failure of a report passes unchanged. For the
/// callers that start from a path: tools, tests, seeds. A save writes over the file it found, or into a file it makes
/// exclusively, through writeWaveFile.
void writeWaveFileAt(const std::string& path, const WaveFile& file, const Segments& segments,
                     const ProgressReporter& progress);
}  // namespace tavren::audio
