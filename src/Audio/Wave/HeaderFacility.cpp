#include "Audio/Wave/HeaderFacility.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>

#include "File/File.hpp"
#include "Memory/LargeArray.hpp"

namespace tavren::audio::wave {
namespace {
using file::File;
using Reason = WaveFormatError::Reason;

constexpr std::uint16_t tagPcm = 1;
constexpr std::uint16_t tagIeeeFloat = 3;
constexpr std::uint16_t tagExtensible = 0xFFFE;
constexpr std::uint32_t unknownSize32 = 0xFFFFFFFFu;
constexpr std::uint32_t maxSampleRate = 2147483647u;
// The sub-format GUID of WAVE_FORMAT_EXTENSIBLE after its first two bytes (the format code).
constexpr std::array<std::uint8_t, 14> guidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t sinkBufferSize = std::size_t{1} << 20;

[[noreturn]] void refuse(Reason reason, const char* message) { throw WaveFormatError(reason, message); }

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32At(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint64_t u64At(const std::uint8_t* p) { return std::uint64_t{u32At(p)} | (std::uint64_t{u32At(p + 4)} << 32); }
bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void putU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
    putU32(out, static_cast<std::uint32_t>(v >> 32));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
// The chunk as the file holds it: tag, 32-bit body length, body, and a pad byte after an odd body.
void putChunk(std::vector<std::uint8_t>& out, const Chunk& chunk) {
    out.insert(out.end(), chunk.tag.begin(), chunk.tag.end());
    putU32(out, static_cast<std::uint32_t>(chunk.body.size()));
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    if (chunk.body.size() % 2 != 0) out.push_back(0);
}
std::array<std::uint8_t, 8> le64(std::uint64_t v) {
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return bytes;
}
std::array<std::uint8_t, 4> le32(std::uint32_t v) {
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return bytes;
}

struct Format {
    SampleFormat format;
    std::uint16_t channelCount;
    std::uint32_t sampleRate;
    std::uint32_t channelMask;
};

Format parseFormat(const std::vector<std::uint8_t>& body) {
    if (body.size() < 16) refuse(Reason::NotWaveFormat, "format chunk too short");
    const std::uint8_t* p = body.data();
    std::uint16_t code = u16At(p);
    const std::uint16_t channels = u16At(p + 2);
    const std::uint32_t rate = u32At(p + 4);
    const std::uint16_t bits = u16At(p + 14);
    std::uint32_t mask = defaultChannelMask(channels);
    if (code == tagExtensible) {
        if (body.size() < 40 || u16At(p + 16) < 22) refuse(Reason::NotWaveFormat, "extensible format chunk too short");
        mask = u32At(p + 20);
        if (!std::equal(guidTail.begin(), guidTail.end(), p + 26)) {
            refuse(Reason::NotWaveFormat, "unsupported format sub-type");
        }
        code = u16At(p + 24);
    }
    SampleFormat format;
    if (code == tagPcm) {
        format = PcmFormat{bits};
    } else if (code == tagIeeeFloat && (bits == 32 || bits == 64)) {
        format = IeeeFloatFormat{bits};
    } else {
        refuse(Reason::NotWaveFormat, "unsupported format code");
    }
    if (rate == 0 || rate > maxSampleRate) refuse(Reason::UnsupportedFormat, "unsupported sample rate");
    return Format{format, channels, rate, mask};
}

std::vector<std::uint8_t> readBody(File& file, std::uint64_t offset, std::uint64_t size) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size));
    if (file.readAt(offset, body.data(), body.size()) != body.size()) {
        refuse(Reason::NotWaveFormat, "file ends inside a chunk");  // the file shrank under us
    }
    return body;
}

std::uint64_t frameBytesOf(const Format& format) {
    return std::uint64_t{format.channelCount} * bytesPerSampleOf(format.format);
}

std::vector<std::uint8_t> formatChunkBody(const WaveHeaderRecord& record) {
    const bool isPcm = std::holds_alternative<PcmFormat>(record.format);
    const std::uint16_t bits = std::visit([](auto f) { return f.bitsPerSample; }, record.format);
    const bool extensible = record.channelMask != defaultChannelMask(record.channelCount) ||
                            record.channelCount > 2 || (isPcm && bits % 8 != 0);
    const std::uint32_t sampleBytes = bytesPerSampleOf(record.format);
    const std::uint64_t blockAlign = std::uint64_t{record.channelCount} * sampleBytes;
    const std::uint64_t byteRate = std::min<std::uint64_t>(blockAlign * record.sampleRate, 0xFFFFFFFFu);
    const std::uint16_t code = isPcm ? tagPcm : tagIeeeFloat;
    std::vector<std::uint8_t> body;
    putU16(body, extensible ? tagExtensible : code);
    putU16(body, record.channelCount);
    putU32(body, record.sampleRate);
    putU32(body, static_cast<std::uint32_t>(byteRate));
    putU16(body, static_cast<std::uint16_t>(std::min<std::uint64_t>(blockAlign, 0xFFFF)));
    putU16(body, static_cast<std::uint16_t>(sampleBytes * 8));
    if (extensible) {
        putU16(body, 22);
        putU16(body, bits);
        putU32(body, record.channelMask);
        putU16(body, code);
        body.insert(body.end(), guidTail.begin(), guidTail.end());
    } else if (!isPcm) {
        // Every format but plain PCM carries the size of its extension, here none.
        putU16(body, 0);
    }
    return body;
}

bool writesFact(const WaveHeaderRecord& record) { return std::holds_alternative<IeeeFloatFormat>(record.format); }

// The tags of the chunks the writer makes itself: a copy of the loaded file's would describe the old audio. A second
// data chunk is not one of them: it holds audio the file had, and is kept like any other chunk after the samples.
bool isWrittenAnew(const std::uint8_t* tag) { return tagIs(tag, "fmt ") || tagIs(tag, "fact") || tagIs(tag, "ds64"); }

// The size of a whole chunk whose header lies at `position`, its body within `end` (its pad byte may be missing at
// the very end); none when the bytes there are no chunk: too few, a tag that is not printable text, or a size that
// runs past the end.
std::optional<std::uint64_t> chunkAt(File& file, std::uint64_t position, std::uint64_t end,
                                     std::array<std::uint8_t, 8>& header) {
    if (position > end || end - position < 8) return std::nullopt;
    if (file.readAt(position, header.data(), header.size()) != header.size()) return std::nullopt;
    if (!std::all_of(header.begin(), header.begin() + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }))
        return std::nullopt;
    const std::uint64_t size = u32At(header.data() + 4);
    if (size > end - position - 8) return std::nullopt;
    return size;
}

// The chunks after the data chunk, whose declared samples end at `dataEnd`, up to `end`, into `chunks`. Recorders put
// their tags there (LIST, id3, ...). Some writers leave out the pad byte after odd data: the chunk is then looked for
// right after the samples. The first bytes that form no chunk (junk, audio behind a short data size, a file cut short)
// end the list. Returns where those bytes begin, at most `fileSize`: after the last chunk's pad byte (or the pad byte
// of odd data followed by no chunk), unless that byte is not 0 and so no pad but the first of them.
std::uint64_t readTrailingChunks(File& file, std::uint64_t dataEnd, std::uint64_t end, std::uint64_t fileSize,
                                 std::vector<Chunk>& chunks) {
    std::array<std::uint8_t, 8> header{};
    std::uint64_t position = dataEnd;
    // Whether what was read last is odd and `position` is past its pad byte.
    bool afterPad = false;
    if ((dataEnd & 1) != 0 && (chunkAt(file, dataEnd + 1, end, header) || !chunkAt(file, dataEnd, end, header))) {
        position = dataEnd + 1;
        afterPad = true;
    }
    while (const auto size = chunkAt(file, position, end, header)) {
        const std::uint64_t bodyStart = position + 8;
        if (!isWrittenAnew(header.data())) {
            Chunk chunk;
            std::memcpy(chunk.tag.data(), header.data(), 4);
            chunk.body = readBody(file, bodyStart, *size);
            chunks.push_back(std::move(chunk));
        }
        position = bodyStart + *size + (*size & 1);
        afterPad = (*size & 1) != 0;
    }
    if (afterPad && position - 1 < fileSize) {
        std::uint8_t pad = 0;
        if (file.readAt(position - 1, &pad, 1) == 1 && pad != 0) return position - 1;
    }
    return std::min(position, fileSize);
}

// The `size` bytes of the file from `offset` on, as they are. They may be as many as the samples (a data size left far
// short of the audio behind it): they go into a large array, whose pages are obtained before the read.
KeptBytes readKeptBytes(File& file, std::uint64_t offset, std::uint64_t size) {
    if (size == 0) return {};
    const auto count = static_cast<std::size_t>(size);
    const std::shared_ptr<std::uint8_t[]> bytes = memory::allocateArray<std::uint8_t>(count);
    memory::obtainPagesOf(std::span<std::uint8_t>(bytes.get(), count), 0, count);
    if (file.readAt(offset, bytes.get(), count) != count) {
        refuse(Reason::NotWaveFormat, "file ends before its last bytes");  // the file shrank under us
    }
    return KeptBytes(bytes, static_cast<SampleCount>(count));
}

// Whether the bytes from `position` to `end` are whole chunks and nothing else (the last one's pad byte may be
// missing).
bool onlyChunksBetween(File& file, std::uint64_t position, std::uint64_t end) {
    std::array<std::uint8_t, 8> header{};
    while (position < end) {
        const auto size = chunkAt(file, position, end, header);
        if (!size) return false;
        position += 8 + *size + (*size & 1);
    }
    return true;
}

std::uint64_t paddedChunkSize(std::uint64_t bodySize) { return 8 + bodySize + (bodySize & 1); }

// Whether a file with `dataBytes` of samples gets the record's kept bytes inside a JUNK chunk that the container counts,
// instead of after the container. With no samples, a data size of 0 followed by bytes that are no chunk is what a
// recorder cut off leaves, and reading refuses it as unfinished: the saved file would not open again. In a chunk that
// every reader skips, they stay byte for byte (an appended tag of even length still ends the file), and the file is
// an empty recording followed by chunks, which opens. With samples they stay outside, where they were.
bool wrapsKeptBytes(const WaveHeaderRecord& record, std::uint64_t dataBytes) {
    return dataBytes == 0 && !record.trailingBytes.span().empty();
}

// Bytes that writeWaveHeaderAndData puts after the samples and their pad byte and counts in the container's size: the
// trailing chunks, each padded, and the chunk of the kept bytes when it wraps them.
std::uint64_t writtenTrailerSize(const WaveHeaderRecord& record, std::uint64_t dataBytes) {
    std::uint64_t size = 0;
    for (const auto& chunk : record.trailingChunks) size += paddedChunkSize(chunk.body.size());
    if (wrapsKeptBytes(record, dataBytes)) size += paddedChunkSize(record.trailingBytes.span().size());
    return size;
}
}  // namespace

KeptBytes keptBytesOf(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return KeptBytes(std::move(copy), static_cast<SampleCount>(bytes.size()));
}

std::ostream& operator<<(std::ostream& out, const KeptBytes& bytes) {
    const auto all = bytes.span();
    out << "KeptBytes(" << all.size() << ':';
    const auto flags = out.flags();
    for (const std::uint8_t b : all.first(std::min<std::size_t>(all.size(), 16))) out << ' ' << std::hex << unsigned{b};
    out.flags(flags);
    return out << (all.size() > 16 ? " ...)" : ")");
}

std::uint32_t defaultChannelMask(std::uint16_t channelCount) {
    switch (channelCount) {
        case 1: return frontCenter;
        case 2: return 0x3;
        default: return 0;
    }
}

std::ostream& operator<<(std::ostream& out, const WaveHeaderRecord& r) {
    out << "WaveHeaderRecord{container=" << (r.container == ContainerKind::Riff ? "RIFF" : "RF64")
        << ", sampleRate=" << r.sampleRate << ", format="
        << (std::holds_alternative<PcmFormat>(r.format) ? "PCM" : "IEEE float")
        << std::visit([](auto f) { return f.bitsPerSample; }, r.format) << ", channels=" << r.channelCount
        << ", mask=" << r.channelMask << ", dataOffset=" << r.dataOffset << ", dataSize=" << r.dataSize
        << ", totalSamples=" << r.totalSamples << ", otherChunks=[";
    const auto list = [&out](const std::vector<Chunk>& chunks) {
        for (const auto& chunk : chunks) out << std::string(chunk.tag.begin(), chunk.tag.end()) << '(' << chunk.body.size() << ')';
    };
    list(r.otherChunks);
    out << "], trailingChunks=[";
    list(r.trailingChunks);
    return out << "], trailingBytes=" << r.trailingBytes.span().size() << '}';
}

WaveFormatError::WaveFormatError(Reason reason, const std::string& message)
    : std::runtime_error(message), reason_(reason) {}

std::uint32_t bytesPerSampleOf(const SampleFormat& format) {
    const std::uint16_t bits = std::visit([](auto f) { return f.bitsPerSample; }, format);
    return (std::uint32_t{bits} + 7) / 8;
}

WaveHeaderRecord readWaveHeader(const std::string& path) {
    File file = File::openForReading(path);
    const std::uint64_t fileSize = file.size();
    std::array<std::uint8_t, 12> riff{};
    if (file.readAt(0, riff.data(), riff.size()) != riff.size()) refuse(Reason::NotWaveFormat, "file too short");
    WaveHeaderRecord record;
    if (tagIs(riff.data(), "RIFF")) {
        record.container = ContainerKind::Riff;
    } else if (tagIs(riff.data(), "RF64")) {
        record.container = ContainerKind::Rf64;
    } else {
        refuse(Reason::NotWaveFormat, "no RIFF tag");
    }
    if (!tagIs(riff.data() + 8, "WAVE")) refuse(Reason::NotWaveFormat, "no WAVE tag");

    std::optional<Format> format;
    bool hasFact = false;
    std::uint64_t riffSize = u32At(riff.data() + 4);
    std::uint64_t ds64DataSize = 0;
    bool first = true;
    std::uint64_t position = 12;  // always <= fileSize
    for (;;) {
        if (fileSize - position < 8) refuse(Reason::NotWaveFormat, "no data chunk");
        std::array<std::uint8_t, 8> header{};
        if (file.readAt(position, header.data(), header.size()) != header.size()) {
            refuse(Reason::NotWaveFormat, "file ends inside a chunk header");
        }
        const std::uint64_t bodyStart = position + 8;
        const std::uint32_t size32 = u32At(header.data() + 4);
        if (record.container == ContainerKind::Rf64 && first && !tagIs(header.data(), "ds64")) {
            refuse(Reason::NotWaveFormat, "RF64 file without ds64 chunk");
        }
        first = false;
        if (tagIs(header.data(), "data")) {
            if (!format) refuse(Reason::NotWaveFormat, "no format chunk ahead of the data");
            if (!std::holds_alternative<PcmFormat>(format->format) && !hasFact) {
                refuse(Reason::MissingFact, "no fact chunk for a format other than PCM");
            }
            if (bodyStart > 0xFFFFFFFFu) refuse(Reason::UnsupportedFormat, "data offset beyond 32 bits");
            record.dataOffset = static_cast<std::uint32_t>(bodyStart);
            record.dataSize = (record.container == ContainerKind::Rf64 && size32 == unknownSize32) ? ds64DataSize
                                                                                                    : size32;
            // A recorder that writes its sizes when it finishes leaves them 0 when it is cut off, with the audio behind
            // them. Read as an empty recording, a save would write it over with nothing.
            if (record.dataSize == 0 && !onlyChunksBetween(file, bodyStart, fileSize)) {
                refuse(Reason::Unfinished, "data size 0 with audio after it: the file looks unfinished");
            }
            // Counted from the data size alone, as other programs count PCM and float samples: a fact count of 0, or
            // one that an edit elsewhere left behind, would cut the recording short, and a save would write the rest
            // away.
            const std::uint64_t frameBytes = frameBytesOf(*format);
            record.totalSamples = frameBytes == 0 ? 0 : record.dataSize / frameBytes;
            record.format = format->format;
            record.channelCount = format->channelCount;
            record.sampleRate = format->sampleRate;
            record.channelMask = format->channelMask;
            // The container ends where its size says, when that is past the samples and within the file; bytes
            // beyond it (a tag appended to the file as a whole) belong to no chunk.
            const std::uint64_t dataEnd = bodyStart + std::min(record.dataSize, fileSize - bodyStart);
            std::uint64_t end = fileSize;
            if (riffSize <= fileSize - 8 && riffSize + 8 >= dataEnd) end = riffSize + 8;
            if (record.dataSize <= end - bodyStart) {
                // What follows the chunks is kept as it is: a save writes it back after them, so that audio behind a
                // data size a recorder left short, or a tag appended to the file, is never written away.
                const std::uint64_t rest = readTrailingChunks(file, dataEnd, end, fileSize, record.trailingChunks);
                record.trailingBytes = readKeptBytes(file, rest, fileSize - rest);
            }
            return record;
        }
        const std::uint64_t left = fileSize - bodyStart;
        const std::uint64_t size = size32;
        if (size > left) refuse(Reason::ChunkTooLong, "chunk longer than the file");
        std::vector<std::uint8_t> body = readBody(file, bodyStart, size);
        if (tagIs(header.data(), "ds64") && record.container == ContainerKind::Rf64) {
            if (body.size() < 28) refuse(Reason::NotWaveFormat, "ds64 chunk too short");
            riffSize = u64At(body.data());
            ds64DataSize = u64At(body.data() + 8);
        } else if (tagIs(header.data(), "fmt ")) {
            if (!format) format = parseFormat(body);
        } else if (tagIs(header.data(), "fact")) {
            // Required of float files, but its count is not read: the data size counts the samples.
            if (body.size() < 4) refuse(Reason::NotWaveFormat, "fact chunk too short");
            hasFact = true;
        } else {
            Chunk chunk;
            std::memcpy(chunk.tag.data(), header.data(), 4);
            chunk.body = std::move(body);
            record.otherChunks.push_back(std::move(chunk));
        }
        position = bodyStart + size + (size & 1);  // no overflow: size <= left
        if (position > fileSize) position = fileSize;  // a missing final pad byte
    }
}

std::uint64_t writtenHeaderSize(const WaveHeaderRecord& record) {
    std::uint64_t size = 12;
    if (record.container == ContainerKind::Rf64) size += paddedChunkSize(28);
    size += paddedChunkSize(formatChunkBody(record).size());
    if (writesFact(record)) size += paddedChunkSize(4);
    for (const auto& chunk : record.otherChunks) size += paddedChunkSize(chunk.body.size());
    return size + 8;
}

bool fitsContainer(const WaveHeaderRecord& record, std::uint64_t dataBytes) {
    const std::uint64_t header = writtenHeaderSize(record);
    std::uint64_t fileLength = 0;
    if (__builtin_add_overflow(header, dataBytes, &fileLength) ||
        __builtin_add_overflow(fileLength, dataBytes & 1, &fileLength) ||
        __builtin_add_overflow(fileLength, writtenTrailerSize(record, dataBytes), &fileLength)) {
        return false;
    }
    if (wrapsKeptBytes(record, dataBytes) && record.trailingBytes.span().size() > 0xFFFFFFFFu) return false;
    if (record.container == ContainerKind::Rf64) return true;
    return dataBytes <= 0xFFFFFFFFu && fileLength - 8 <= 0xFFFFFFFFu;
}

WaveDataSink::WaveDataSink(File& file) : file_(file), buffer_(new std::uint8_t[sinkBufferSize]) {}

std::uint8_t* WaveDataSink::reserve(std::size_t count) {
    if (sinkBufferSize - used_ < count) flush();
    return buffer_.get() + used_;
}

void WaveDataSink::write(const void* bytes, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    if (count >= sinkBufferSize / 2) {
        flush();
        file_.writeAll(in, count);
        flushed_ += count;
        file_.startWritebackBefore(flushed_);
        return;
    }
    if (sinkBufferSize - used_ < count) flush();
    std::memcpy(buffer_.get() + used_, in, count);
    used_ += count;
}

void WaveDataSink::flush() {
    if (used_ == 0) return;
    file_.writeAll(buffer_.get(), used_);
    flushed_ += used_;
    used_ = 0;
    file_.startWritebackBefore(flushed_);
}

namespace {
// The size fields of a file whose samples take `dataBytes`, written at the places the header builder noted.
void putSizes(std::vector<std::uint8_t>& header, bool rf64, std::uint64_t ds64At, std::uint64_t factAt,
              std::uint64_t dataSizeAt, std::uint64_t dataBytes, std::uint64_t sampleBytes, std::uint64_t trailerBytes) {
    const std::uint64_t fileLength = header.size() + dataBytes + dataBytes % 2 + trailerBytes;
    const std::uint64_t samples = sampleBytes == 0 ? 0 : dataBytes / sampleBytes;
    const auto place = [&](std::uint64_t at, const auto& bytes) {
        for (std::size_t k = 0; k < bytes.size(); ++k) header.at(at + k) = bytes[k];
    };
    if (rf64) {
        place(ds64At, le64(fileLength - 8));
        place(ds64At + 8, le64(dataBytes));
        place(ds64At + 16, le64(samples));
    } else {
        place(4, le32(static_cast<std::uint32_t>(fileLength - 8)));
        place(dataSizeAt, le32(static_cast<std::uint32_t>(dataBytes)));
    }
    if (factAt != 0) place(factAt, le32(static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, 0xFFFFFFFFu))));
}

// Writes the file as writeWaveHeaderAndData says. Leaves it open; IOErrors pass as the file raised them.
void writeWaveInto(File& file, const WaveHeaderRecord& record, std::uint64_t expectedDataBytes,
                   const std::function<void(WaveDataSink&)>& writeData) {
    if (!fitsContainer(record, expectedDataBytes)) {
        throw std::length_error("audio too long for the container's size fields");
    }
    const bool rf64 = record.container == ContainerKind::Rf64;
    std::vector<std::uint8_t> header;
    putTag(header, rf64 ? "RF64" : "RIFF");
    putU32(header, rf64 ? unknownSize32 : 0);
    putTag(header, "WAVE");
    std::uint64_t ds64At = 0;
    if (rf64) {
        putTag(header, "ds64");
        putU32(header, 28);
        ds64At = header.size();
        putU64(header, 0);  // RIFF size
        putU64(header, 0);  // data size
        putU64(header, 0);  // sample count
        putU32(header, 0);  // no table entries
    }
    const std::vector<std::uint8_t> fmt = formatChunkBody(record);
    putTag(header, "fmt ");
    putU32(header, static_cast<std::uint32_t>(fmt.size()));
    header.insert(header.end(), fmt.begin(), fmt.end());
    std::uint64_t factAt = 0;
    if (writesFact(record)) {
        putTag(header, "fact");
        putU32(header, 4);
        factAt = header.size();
        putU32(header, 0);
    }
    for (const auto& chunk : record.otherChunks) putChunk(header, chunk);
    putTag(header, "data");
    const std::uint64_t dataSizeAt = header.size();
    putU32(header, rf64 ? unknownSize32 : 0);
    const std::uint64_t sampleBytes = bytesPerSampleOf(record.format);
    std::vector<std::uint8_t> trailer;
    for (const auto& chunk : record.trailingChunks) putChunk(trailer, chunk);
    // The sizes of the finished file go in before any sample: a write cut short (a crash, a full disk) leaves a
    // header that claims more samples than the file holds, which reading refuses as cut off, instead of a
    // well-formed empty recording that could be loaded and saved over the backup.
    putSizes(header, rf64, ds64At, factAt, dataSizeAt, expectedDataBytes, sampleBytes,
             writtenTrailerSize(record, expectedDataBytes));

    // Written over in place, the file holds old samples behind new ones until the write ends, and its old sizes may
    // fit what is there: its container tag stays blank until then, so that until its last step it is refused as no
    // WAVE file at all. The blank tag reaches the disk before any sample does. A new, empty file is written the same
    // way, for two small writes more: it too is no WAVE file until it is whole and on the disk.
    const std::array<std::uint8_t, 4> tag{header[0], header[1], header[2], header[3]};
    std::fill_n(header.begin(), tag.size(), std::uint8_t{0});
    file.seek(0);
    file.writeThroughAt(0, header.data(), tag.size());
    WaveDataSink sink(file);
    sink.write(header.data(), header.size());
    const std::uint64_t dataStart = sink.bytesWritten();
    writeData(sink);
    const std::uint64_t dataBytes = sink.bytesWritten() - dataStart;
    const auto padAfter = [&sink](std::uint64_t bodySize) {
        const std::uint8_t pad = 0;
        if (bodySize % 2 != 0) sink.write(&pad, 1);
    };
    padAfter(dataBytes);
    if (!trailer.empty()) sink.write(trailer.data(), trailer.size());
    const std::span<const std::uint8_t> rest = record.trailingBytes.span();
    const bool wrapped = wrapsKeptBytes(record, dataBytes);
    if (wrapped) {
        std::vector<std::uint8_t> junk;
        putTag(junk, "JUNK");
        putU32(junk, static_cast<std::uint32_t>(rest.size()));
        sink.write(junk.data(), junk.size());
    }
    if (!rest.empty()) sink.write(rest.data(), rest.size());
    if (wrapped) padAfter(rest.size());
    sink.flush();
    if (dataBytes != expectedDataBytes) {
        // The writer produced another amount than announced: the sizes follow what is in the file.
        if (!fitsContainer(record, dataBytes)) {
            throw std::length_error("audio too long for the container's size fields");
        }
        putSizes(header, rf64, ds64At, factAt, dataSizeAt, dataBytes, sampleBytes,
                 writtenTrailerSize(record, dataBytes));
        file.writeAt(0, header.data(), header.size());
    }
    file.truncate(sink.bytesWritten());  // the old file's tail goes (nothing, for a file that was empty)
    file.sync();
    // Everything else is on the disk: the tag makes it a WAVE file.
    file.writeThroughAt(0, tag.data(), tag.size());
}
}  // namespace

void writeWaveHeaderAndData(File& file, const WaveHeaderRecord& record, std::uint64_t expectedDataBytes,
                            const std::function<void(WaveDataSink&)>& writeData) {
    try {
        writeWaveInto(file, record, expectedDataBytes, writeData);
    } catch (const file::IOError& error) {
        throw error.relabelled(file.pathOf());
    }
}
}  // namespace tavren::audio::wave
