#pragma once
// The one door through which the program reads and writes WAVE files: progress from 0.0, and one failure type.
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "Audio/Segments.hpp"
#include "Audio/Wave/Content.hpp"
#include "Audio/Wave/Header.hpp"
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

/// Reports 0.0, then creates or replaces the file at `path` with a header made from `file`'s header record and the
/// samples `segments` describe, reporting after each segment; the file is flushed and fsynced. An I/O failure is
/// WaveFileWriteContentsException, audio too long for the file's format is AudioTooLongForFileFormat (refused before
/// the disk is touched; check wave::fitsFileFormat first), anything else UnanticipatedErrorWritingWaveFile.
void writeWaveFile(const std::string& path, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress);
/// The same written over the open file `existing` in place, which stays open (wave::writeWaveHeaderAndData).
void writeWaveFile(file::File& existing, const WaveFile& file, const Segments& segments,
                   const ProgressReporter& progress);
}  // namespace tavren::audio
