#pragma once
// The checked header of a mono WAVE file the editor can work on, and why a header is refused.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

#include "Audio/Segment.hpp"
#include "Audio/Wave/HeaderFacility.hpp"
#include "File/IOError.hpp"

namespace tavren::audio {
/// The audio engine's failures carry the file layer's description of a failed file operation.
using file::IOError;
using file::IOErrorKind;
}  // namespace tavren::audio

namespace tavren::audio::wave {
/// How each sample is stored in the data chunk, in this order.
enum class SampleEncoding { Word8NE, Int16LE, Int24LE, Int32LE, FloatLE };
std::ostream& operator<<(std::ostream& out, SampleEncoding encoding);
/// Bytes one sample of the encoding takes in the file: 1, 2, 3, 4, 4.
[[nodiscard]] std::uint32_t bytesPerSampleOf(SampleEncoding encoding);

/// A header that passed every check: one channel, one of the five encodings, a sample count that fits.
struct WaveFileHeader {
    /// The facility's record, kept whole so the edited file can be written under it.
    WaveHeaderRecord wave;
    /// Byte position of the first sample.
    std::int64_t dataOffset = 0;
    SampleEncoding sampleEncoding = SampleEncoding::Int16LE;
    /// Number of samples; never negative.
    SampleCount sampleCount = 0;
    friend bool operator==(const WaveFileHeader&, const WaveFileHeader&) = default;
};
[[nodiscard]] inline const WaveHeaderRecord& waveOf(const WaveFileHeader& h) { return h.wave; }
[[nodiscard]] inline std::int64_t dataOffsetOf(const WaveFileHeader& h) { return h.dataOffset; }
[[nodiscard]] inline SampleEncoding sampleEncodingOf(const WaveFileHeader& h) { return h.sampleEncoding; }
[[nodiscard]] inline SampleCount sampleCountOf(const WaveFileHeader& h) { return h.sampleCount; }
std::ostream& operator<<(std::ostream& out, const WaveFileHeader& header);

/// Why a header was refused or could not be read. what() is the text standing alone, e.g. "NotAWaveFile" or
/// "IOErrorReadingHeader " followed by the I/O failure's text.
class WaveFileHeaderException : public std::runtime_error {
public:
    enum class Alternative {
        ErrorReadingHeader, FileTooBig, IOErrorReadingHeader, NotAWaveFile, OnlyMonoSupported,
        UnsupportedSampleType, UnsupportedWaveFormat,
        /// The data chunk's size is 0 while audio follows it: a recording whose writer never finished its header.
        UnfinishedWaveFile
    };
    /// Any alternative but IOErrorReadingHeader.
    explicit WaveFileHeaderException(Alternative alternative);
    /// IOErrorReadingHeader carrying the failure.
    explicit WaveFileHeaderException(IOError error);

    [[nodiscard]] Alternative alternativeOf() const { return alternative_; }
    /// The I/O failure of IOErrorReadingHeader.
    [[nodiscard]] const std::optional<IOError>& ioErrorOf() const { return ioError_; }
    /// The text as the field of another failure's text: the I/O alternative enclosed in parentheses.
    [[nodiscard]] std::string argumentText() const;

private:
    Alternative alternative_;
    std::optional<IOError> ioError_;
};

/// Reads and checks the header of the file at `path` (never its samples). Throws WaveFileHeaderException.
[[nodiscard]] WaveFileHeader readWaveFileHeader(const std::string& path);
}  // namespace tavren::audio::wave
