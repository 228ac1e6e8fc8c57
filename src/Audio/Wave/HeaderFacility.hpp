#pragma once
// Reading and writing the header of RIFF WAVE and RF64 files: the format chunk, fact, ds64, and the
// other chunks before and after the data chunk, kept in file order. Sizes from the file are untrusted: every
// size and offset is checked in 64-bit arithmetic against the bytes the file really has.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Audio/Wave/SampleArray.hpp"

namespace tavren::file {
class File;
}  // namespace tavren::file

namespace tavren::audio::wave {

/// Plain RIFF (32-bit sizes) or RF64 (64-bit sizes in a ds64 chunk).
enum class ContainerKind { Riff, Rf64 };
/// Integer PCM with its bits per sample.
struct PcmFormat {
    std::uint16_t bitsPerSample = 16;
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};
/// IEEE float samples of 32 or 64 bits.
struct IeeeFloatFormat {
    std::uint16_t bitsPerSample = 32;
    friend bool operator==(const IeeeFloatFormat&, const IeeeFloatFormat&) = default;
};
using SampleFormat = std::variant<PcmFormat, IeeeFloatFormat>;

/// A chunk that the facility keeps without interpreting it: its four-character tag and its body.
struct Chunk {
    std::array<char, 4> tag{};
    std::vector<std::uint8_t> body;
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

/// Bytes of a file kept as they are: never changed, shared by every copy.
using KeptBytes = SampleArray<std::uint8_t>;
/// A copy of `bytes`.
[[nodiscard]] KeptBytes keptBytesOf(std::span<const std::uint8_t> bytes);
/// E.g. "KeptBytes(128: 54 41 47 ...)": the count and the first bytes in hex.
std::ostream& operator<<(std::ostream& out, const KeptBytes& bytes);

/// Speaker position of a mono file's only channel.
inline constexpr std::uint32_t frontCenter = 0x4;
/// The mask a plain format chunk implies: front-center for one channel, front left and right for two, else 0.
[[nodiscard]] std::uint32_t defaultChannelMask(std::uint16_t channelCount);

/// What the facility reads of a header (and writes a new header from).
struct WaveHeaderRecord {
    ContainerKind container = ContainerKind::Riff;
    /// Samples per second.
    std::uint32_t sampleRate = 44100;
    SampleFormat format = PcmFormat{};
    /// Number of channels; when an extensible format's mask disagrees with it, this count decides.
    std::uint16_t channelCount = 1;
    /// Speaker positions (the default mask for the channel count when the format chunk has none).
    std::uint32_t channelMask = frontCenter;
    /// Byte position of the first sample.
    std::uint32_t dataOffset = 0;
    /// Bytes of samples the data chunk declares (the file may hold fewer).
    std::uint64_t dataSize = 0;
    /// Sample frames: the data size over the frame size. A fact chunk's count never changes it: other programs count
    /// PCM and float samples from the data size too, and some write a fact count of 0 or one an edit left behind.
    std::uint64_t totalSamples = 0;
    /// Chunks ahead of the data chunk other than fmt, fact and ds64, in file order.
    std::vector<Chunk> otherChunks;
    /// Chunks after the data chunk (tags, cue points, a second data chunk...) other than fmt, fact and ds64, in file
    /// order: those that form whole chunks with a printable tag within the container, up to the first bytes that do not.
    std::vector<Chunk> trailingChunks;
    /// Whatever follows the data chunk and the trailing chunks to the end of the file that is no chunk of the
    /// container, byte for byte: audio behind a data size that a recorder left short, a tag appended to the file,
    /// junk. The pad byte of odd data (or of the last trailing chunk) is not part of it when it is 0, as a pad is.
    KeptBytes trailingBytes;
    friend bool operator==(const WaveHeaderRecord&, const WaveHeaderRecord&) = default;
};
std::ostream& operator<<(std::ostream& out, const WaveHeaderRecord& record);

/// The facility's own refusal of a file.
class WaveFormatError : public std::runtime_error {
public:
    enum class Reason {
        /// No RIFF/RF64 or WAVE tag, no ds64 in RF64, a missing, unreadable or unsupported format chunk, no data.
        NotWaveFormat,
        /// A chunk other than the data chunk claims more bytes than the file has left.
        ChunkTooLong,
        /// A format other than PCM without its fact chunk.
        MissingFact,
        /// A layout or format value the editor cannot work with (a sample rate of 0 or above 2147483647,
        /// a data offset beyond 32 bits).
        UnsupportedFormat,
        /// A data chunk of size 0 followed by bytes that are not whole chunks: the sizes of a recording whose writer
        /// never finished it, with its audio behind them.
        Unfinished,
    };
    WaveFormatError(Reason reason, const std::string& message);
    [[nodiscard]] Reason reasonOf() const { return reason_; }

private:
    Reason reason_;
};

/// Reads the header of the file at `path`, up to the data chunk, and closes the file. Throws WaveFormatError, or
/// IOError when the file cannot be opened or read.
[[nodiscard]] WaveHeaderRecord readWaveHeader(const std::string& path);

/// Bytes one sample of the format takes in the file (bits rounded up to whole bytes).
[[nodiscard]] std::uint32_t bytesPerSampleOf(const SampleFormat& format);
/// Bytes that writeWaveHeaderAndData puts ahead of the first sample for `record`.
[[nodiscard]] std::uint64_t writtenHeaderSize(const WaveHeaderRecord& record);
/// Whether a file with `record`'s header, `dataBytes` bytes of samples and its trailing chunks fits the container's
/// size fields.
[[nodiscard]] bool fitsContainer(const WaveHeaderRecord& record, std::uint64_t dataBytes);

/// Where a writer appends sample bytes: a large buffer flushed to the file in order.
class WaveDataSink {
public:
    explicit WaveDataSink(file::File& file);
    /// A place for `count` contiguous bytes (count <= the buffer size), flushing the buffer when fewer are free.
    [[nodiscard]] std::uint8_t* reserve(std::size_t count);
    /// Commits `count` bytes written at the place reserve gave.
    void advance(std::size_t count) { used_ += count; }
    /// Appends bytes (large blocks go to the file directly).
    void write(const void* bytes, std::size_t count);
    /// Writes out what the buffer holds.
    void flush();
    /// Bytes appended so far.
    [[nodiscard]] std::uint64_t bytesWritten() const { return flushed_ + used_; }

private:
    file::File& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
};

/// Writes over the open regular file `file` in place, from its start: a header made anew from `record` (container kind,
/// rate, format, channel mask and other chunks; odd-sized chunks padded) with the sizes of `expectedDataBytes` of
/// samples, then calls `writeData` once with the sink positioned at the first sample, pads odd data, writes the
/// record's trailing chunks (padded) after it and then its trailing bytes as they are, corrects the sizes if another
/// amount was written, cuts off what is left of the file beyond the new end (its blocks are reused, not freed and taken
/// anew), and flushes and fsyncs the file, checking every step. The RIFF and RF64 sizes count the trailing chunks, not
/// the trailing bytes: those stay outside the container, where no reader takes them for chunks. With no samples, the
/// trailing bytes go into a last chunk tagged JUNK (padded) that the sizes count: a data size of 0 followed by bytes
/// that are no chunk would be refused as an unfinished recording.
/// A write cut short (a crash, a full disk) never leaves a file that reads as a recording: until the last step the
/// container tag is blank (flushed to disk before any sample, and put back once everything else is on the disk), so the
/// file is refused as no WAVE file, whether it was empty or held a recording whose samples and sizes may fit what lies
/// behind the new header. Besides, the sizes of the finished file are written before any sample: a header followed by
/// fewer samples than it claims is refused as cut off. The disk writes start while the samples are written, so the
/// final flush waits only for the last of them. Audio too long for the container's size fields is refused
/// (std::length_error) before the file is touched. IOErrors are told of the file's path, naming the step that failed;
/// other failures pass unchanged. The file stays open: its owner closes it.
void writeWaveHeaderAndData(file::File& file, const WaveHeaderRecord& record, std::uint64_t expectedDataBytes,
                            const std::function<void(WaveDataSink&)>& writeData);
}  // namespace tavren::audio::wave
