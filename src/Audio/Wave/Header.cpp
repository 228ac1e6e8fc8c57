/*
 * Reads a WAVE file's header through the header facility and accepts it only as a mono file of one
 * of the five encodings the editor decodes. readRecord turns every failure of the facility into a
 * WaveFileHeaderException alternative. readWaveFileHeader then checks the record's sample count,
 * channel count and format, and copies the values it needs beside the whole record. The remaining
 * functions give the text forms of encodings, headers and refusals.
 */
#include "Audio/Wave/Header.hpp"

#include <limits>
#include <ostream>
#include <sstream>
#include <utility>

#include "InvariantFailure.hpp"

namespace tavren::audio::wave {
namespace {
using Alternative = WaveFileHeaderException::Alternative;

// The fallback after the switch covers a value outside the enumeration, so what() always has some
// text.
const char* nameOf(Alternative alternative) {
    switch (alternative) {
        case Alternative::ErrorReadingHeader: return "ErrorReadingHeader";
        case Alternative::FileTooBig: return "FileTooBig";
        case Alternative::IOErrorReadingHeader: return "IOErrorReadingHeader";
        case Alternative::NotAWaveFile: return "NotAWaveFile";
        case Alternative::UnfinishedWaveFile: return "UnfinishedWaveFile";
        case Alternative::OnlyMonoSupported: return "OnlyMonoSupported";
        case Alternative::UnsupportedSampleType: return "UnsupportedSampleType";
        case Alternative::UnsupportedWaveFormat: return "UnsupportedWaveFormat";
    }
    return "ErrorReadingHeader";
}

// Three different facility reasons (ChunkTooLong, MissingFact, UnsupportedFormat) fold into
// UnsupportedWaveFormat. Only NotWaveFormat and Unfinished keep alternatives of their own.
Alternative classify(WaveFormatError::Reason reason) {
    switch (reason) {
        case WaveFormatError::Reason::NotWaveFormat: return Alternative::NotAWaveFile;
        case WaveFormatError::Reason::ChunkTooLong: return Alternative::UnsupportedWaveFormat;
        case WaveFormatError::Reason::MissingFact: return Alternative::UnsupportedWaveFormat;
        case WaveFormatError::Reason::UnsupportedFormat: return Alternative::UnsupportedWaveFormat;
        case WaveFormatError::Reason::Unfinished: return Alternative::UnfinishedWaveFile;
    }
    return Alternative::NotAWaveFile;
}

// The facility also accepts 64-bit float and PCM of other widths. These give nullopt here and so
// become UnsupportedSampleType; for example, 12-bit PCM is refused.
std::optional<SampleEncoding> encodingOf(const SampleFormat& format) {
    if (const auto* pcm = std::get_if<PcmFormat>(&format)) {
        switch (pcm->bitsPerSample) {
            case 8: return SampleEncoding::Word8NE;
            case 16: return SampleEncoding::Int16LE;
            case 24: return SampleEncoding::Int24LE;
            case 32: return SampleEncoding::Int32LE;
            default: return std::nullopt;
        }
    }
    if (std::get<IeeeFloatFormat>(format).bitsPerSample == 32) return SampleEncoding::FloatLE;
    return std::nullopt;
}

// WaveFormatError is caught before IOError, so each keeps its own alternative. Any other exception
// becomes ErrorReadingHeader, so callers only ever see WaveFileHeaderException.
WaveHeaderRecord readRecord(const std::string& path) {
    try {
        return readWaveHeader(path);
    } catch (const WaveFormatError& error) {
        throw WaveFileHeaderException(classify(error.reasonOf()));
    } catch (const IOError& error) {
        throw WaveFileHeaderException(error);
    } catch (...) {
        throw WaveFileHeaderException(Alternative::ErrorReadingHeader);
    }
}
}  // namespace

std::ostream& operator<<(std::ostream& out, SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Word8NE: return out << "Word8NE";
        case SampleEncoding::Int16LE: return out << "Int16LE";
        case SampleEncoding::Int24LE: return out << "Int24LE";
        case SampleEncoding::Int32LE: return out << "Int32LE";
        case SampleEncoding::FloatLE: return out << "FloatLE";
    }
    return out << "SampleEncoding(" << static_cast<int>(encoding) << ')';
}

std::uint32_t bytesPerSampleOf(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Word8NE: return 1;
        case SampleEncoding::Int16LE: return 2;
        case SampleEncoding::Int24LE: return 3;
        case SampleEncoding::Int32LE: return 4;
        case SampleEncoding::FloatLE: return 4;
    }
    return 1;
}

std::ostream& operator<<(std::ostream& out, const WaveFileHeader& h) {
    return out << "WaveFileHeader{wave=" << h.wave << ", dataOffset=" << h.dataOffset
               << ", sampleEncoding=" << h.sampleEncoding << ", sampleCount=" << h.sampleCount << '}';
}

// Only the IOError constructor may make IOErrorReadingHeader; asking for it here throws
// InvariantFailure, so that alternative always carries its failure.
WaveFileHeaderException::WaveFileHeaderException(Alternative alternative)
    : std::runtime_error(nameOf(alternative)), alternative_(alternative) {
    if (alternative == Alternative::IOErrorReadingHeader) {
        throw InvariantFailure("IOErrorReadingHeader needs its I/O failure");
    }
}

WaveFileHeaderException::WaveFileHeaderException(IOError error)
    : std::runtime_error(std::string("IOErrorReadingHeader ") + error.what()),
      alternative_(Alternative::IOErrorReadingHeader),
      ioError_(std::move(error)) {}

// Only the I/O alternative is enclosed, since its text holds spaces: "NotAWaveFile" stays bare,
// while "IOErrorReadingHeader …" gets parentheses.
std::string WaveFileHeaderException::argumentText() const {
    if (ioError_) return std::string("(") + what() + ")";
    return what();
}

WaveFileHeader readWaveFileHeader(const std::string& path) {
    WaveHeaderRecord record = readRecord(path);
    // The check comes before the cast at the end, so the cast never overflows. Because the size is
    // checked first, a stereo file that is too big reports FileTooBig rather than
    // OnlyMonoSupported.
    if (record.totalSamples > static_cast<std::uint64_t>(std::numeric_limits<SampleCount>::max())) {
        throw WaveFileHeaderException(Alternative::FileTooBig);
    }
    if (record.channelCount != 1) throw WaveFileHeaderException(Alternative::OnlyMonoSupported);
    const std::optional<SampleEncoding> encoding = encodingOf(record.format);
    if (!encoding) throw WaveFileHeaderException(Alternative::UnsupportedSampleType);
    // Both values are taken before the record is moved into the result, so neither is read from a
    // moved-from record.
    const auto dataOffset = static_cast<std::int64_t>(record.dataOffset);
    const auto sampleCount = static_cast<SampleCount>(record.totalSamples);
    return WaveFileHeader{std::move(record), dataOffset, *encoding, sampleCount};
}
}  // namespace tavren::audio::wave
