#pragma once
// The samples of a loaded WAVE file: decoding them from the file, answering sample and silence queries,
// building each segment's samples for playback and saving, and encoding and writing the edited audio.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Int24.hpp"
#include "Audio/Segments.hpp"
#include "Audio/Wave/Header.hpp"
#include "Audio/Wave/SampleArray.hpp"
#include "ProgressReporter.hpp"

namespace tavren::file {
class File;
}  // namespace tavren::file

namespace tavren::audio::wave {
/// Every sample of a file in its own type; a 24-bit sample takes a 4-byte cell.
struct OfWord8 { SampleArray<std::uint8_t> samples; friend bool operator==(const OfWord8&, const OfWord8&) = default; };
struct OfInt16 { SampleArray<std::int16_t> samples; friend bool operator==(const OfInt16&, const OfInt16&) = default; };
struct OfInt24 { SampleArray<Int24> samples; friend bool operator==(const OfInt24&, const OfInt24&) = default; };
struct OfInt32 { SampleArray<std::int32_t> samples; friend bool operator==(const OfInt32&, const OfInt32&) = default; };
struct OfFloat { SampleArray<float> samples; friend bool operator==(const OfFloat&, const OfFloat&) = default; };
using WaveFileContents = std::variant<OfWord8, OfInt16, OfInt24, OfInt32, OfFloat>;
/// Number of samples held.
[[nodiscard]] SampleCount sampleCountOf(const WaveFileContents& contents);
/// E.g. "OfInt16 (3 samples)".
std::ostream& operator<<(std::ostream& out, const WaveFileContents& contents);

/// Why the samples failed to be read. what() is the text standing alone.
class WaveFileContentsException : public std::runtime_error {
public:
    enum class Alternative { ErrorReadingContents, FileCutOffUnexpectedly, IOErrorReadingContents };
    /// ErrorReadingContents or FileCutOffUnexpectedly.
    explicit WaveFileContentsException(Alternative alternative);
    /// IOErrorReadingContents carrying the failure.
    explicit WaveFileContentsException(IOError error);
    [[nodiscard]] Alternative alternativeOf() const { return alternative_; }
    [[nodiscard]] const std::optional<IOError>& ioErrorOf() const { return ioError_; }
    /// The text as the field of another failure's text: the I/O alternative enclosed in parentheses.
    [[nodiscard]] std::string argumentText() const;

private:
    Alternative alternative_;
    std::optional<IOError> ioError_;
};

/// A loaded WAVE file: its checked header and all of its samples. Never changed once read; copies share the
/// samples, and every operation may run on any thread at the same time.
class WaveFile final : public AudioData {
public:
    /// The contents must hold exactly sampleCountOf(header) samples of the header's encoding.
    WaveFile(WaveFileHeader header, WaveFileContents contents);

    [[nodiscard]] const WaveFileHeader& header() const { return header_; }
    [[nodiscard]] const WaveFileContents& contents() const { return contents_; }

    [[nodiscard]] SampleCount numberOfSamplesIn() const override;
    [[nodiscard]] SampleCount sampleRateOf() const override;
    [[nodiscard]] AudioSampleType sampleTypeOf() const override;
    void fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                  SampleRunConsumer consumer) const override;
    [[nodiscard]] float dBFSAt(SampleCount i) const override;
    /// The limits are worked out once per threshold (per thread), not once per sample.
    [[nodiscard]] bool belowThreshold(float threshold, SampleCount i) const override;

    friend bool operator==(const WaveFile& a, const WaveFile& b) {
        return a.header_ == b.header_ && a.contents_ == b.contents_;
    }

private:
    /// Writes silence and converted samples in place: allocates nothing.
    void renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const override;

    WaveFileHeader header_;
    WaveFileContents contents_;
};
[[nodiscard]] inline const WaveFileHeader& headerOf(const WaveFile& file) { return file.header(); }
[[nodiscard]] inline const WaveFileContents& contentsOf(const WaveFile& file) { return file.contents(); }

/// Samples decoded per block, and per progress report.
inline constexpr SampleCount sampleBlockSize = 512;

/// Bytes of a file from one position on, pulled on demand. `pull(destination, count)` fills up to count bytes and
/// returns how many, fewer only at the end of the input.
class ByteStream {
public:
    using Pull = std::function<std::size_t(std::uint8_t*, std::size_t)>;
    explicit ByteStream(Pull pull) : pull_(std::move(pull)) {}
    /// Reads up to `count` bytes; fewer only at the end of the input.
    [[nodiscard]] std::size_t read(std::uint8_t* destination, std::size_t count) { return pull_(destination, count); }
    /// The next byte, or NotEnoughBytes at the end of the input.
    [[nodiscard]] std::uint8_t getByte();

private:
    Pull pull_;
};

/// Decodes samples `start` to `count` - 1 from `stream` into `destination` (count elements), reporting progress
/// after every block of 512 samples (e / count; exactly 1.0 after the last). Throws FileCutOffUnexpectedly when
/// the stream ends first; read errors pass unchanged. Defined for the five sample types.
template <typename T>
void decodeSampleBlocks(ByteStream& stream, const ProgressReporter& progress, SampleCount start, SampleCount count,
                        std::span<T> destination);

/// Reads destination.size() samples from `file`, the first at byte `offset`, straight into `destination`: pieces of
/// about a million samples, each from its own offset, on this thread and a few helper threads at once. Reports
/// progress on this thread as decodeSampleBlocks does, the samples stored so far counting; a report that throws stops
/// the read within a piece. Throws FileCutOffUnexpectedly when the file ends first; read errors pass unchanged.
/// Defined for the five sample types.
template <typename T>
void readSamplesInPieces(file::File& file, std::uint64_t offset, std::span<T> destination, const ProgressReporter& progress);

/// Reads the header (its failures pass unchanged) and then every sample of the file at `path` with
/// readSamplesInPieces. Checks that the file can hold the samples before allocating them. Throws
/// WaveFileHeaderException or WaveFileContentsException (of the earliest failing piece, when several fail).
[[nodiscard]] WaveFile readWaveFileContents(const std::string& path, const ProgressReporter& progress);

/// Builds `segment`'s samples from `samples` (a view of the loaded samples for a clip, or a reference gap no longer
/// than its reference; a new run otherwise) and returns consumer(run). A file-backed range outside the samples
/// throws InvalidSlice without calling the consumer.
template <typename T, typename Consumer>
decltype(auto) populate(Consumer&& consumer, const Segment& segment, std::span<const T> samples) {
    const auto n = static_cast<SampleCount>(samples.size());
    auto fileRange = [&](SampleCount start, SampleCount length) {
        if (start < 0 || length < 0 || start > n || length > n - start) throw InvalidSlice(start, length, n);
        return samples.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    };
    constexpr T zero = AudioSample<T>::zeroValue;
    return std::visit(
        [&](const auto& s) -> decltype(auto) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Clip>) {
                return consumer(fileRange(s.start, s.length));
            } else if constexpr (std::is_same_v<S, InsertedGap>) {
                const std::vector<T> run(static_cast<std::size_t>(std::max<SampleCount>(0, s.length)), zero);
                return consumer(std::span<const T>(run));
            } else {
                if (s.length <= s.referenceLength) return consumer(fileRange(s.start, s.length));
                const auto recorded = fileRange(s.start, s.referenceLength);
                std::vector<T> run(static_cast<std::size_t>(s.length), zero);
                if (!recorded.empty()) std::memcpy(run.data(), recorded.data(), recorded.size_bytes());
                return consumer(std::span<const T>(run));
            }
        },
        segment);
}

/// Appends the file form of every sample of `run` (little-endian; 3 bytes for Int24) to `sink`.
template <typename T>
void encodeSampleRun(std::span<const T> run, WaveDataSink& sink);

/// Refusal of edited audio whose file would not fit its container's size fields (plain RIFF: 32 bits).
class AudioTooLongForFileFormat : public std::runtime_error {
public:
    AudioTooLongForFileFormat();
};
/// Whether `sampleCount` samples of `file`'s type, under its header record, fit the container.
[[nodiscard]] bool fitsFileFormat(const WaveFile& file, SampleCount sampleCount);

/// Writes over the open file `destination` in place (writeWaveHeaderAndData), which stays open: a header made from
/// `file`'s header record, then the samples of `segments` in order, reporting written / total after each segment (1.0
/// when the total is 0). Refuses audio that does not fit (AudioTooLongForFileFormat) before touching the file. I/O
/// failures come as IOError, told of the file's path.
void writeWaveFileContents(file::File& destination, const WaveFile& file, const Segments& segments,
                           const ProgressReporter& progress);
}  // namespace tavren::audio::wave
