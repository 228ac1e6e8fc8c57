/*
 * Reads a wave file's sample data into a typed array, serves it as audio for playback, rendering
 * and silence tests, and encodes chosen segments of it back into a file. readWaveFileContents
 * reads the header, checks the declared sample count against memory and the file's real size, and
 * then readSamplesInPieces decodes pieces on several reader threads, reporting progress per whole
 * block. A WaveFile pairs the header with one of five typed arrays, and every accessor dispatches
 * on that variant. Writing sums the segments' lengths into the header's data size first, then
 * encodes each segment through the sink and reports progress after each one.
 */
#include "Audio/Wave/Content.hpp"

#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <type_traits>

#include "Audio/Wave/PieceReading.hpp"
#include "Machine/Cores.hpp"
#include "File/File.hpp"
#include "InvariantFailure.hpp"
#include "Memory/LargeArray.hpp"

namespace tavren::audio::wave {
namespace {
using ContentsAlternative = WaveFileContentsException::Alternative;

// Samples decoded per read of the file: large, so a multi-hour file reads in few system calls, and small enough
// that a cancelled read stops after a few milliseconds.
constexpr SampleCount samplesPerRead = sampleBlockSize * 2048;
// A sample type whose file form is its memory form on this machine: the file's bytes go straight into the array.
template <typename T>
constexpr bool storedAsInFile = std::endian::native == std::endian::little && sizeof(T) == AudioSample<T>::sizeInBytes;

// Assembles the bytes lowest first into an unsigned integer of T's width, then reinterprets its
// bits as T, so a float gets its bit pattern back unchanged. For example, int16 bytes 0x34 0x12
// give the bits 0x1234.
template <typename T>
T fromFileBytes(const std::uint8_t* p) {
    if constexpr (std::is_same_v<T, Int24>) {
        return int24FromBytes(p[0], p[1], p[2]);
    } else {
        using Bits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                        std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint32_t>>;
        Bits bits = 0;
        // The cast after each OR is needed because a uint8_t or uint16_t operand is promoted to
        // int by the shift and the OR.
        for (std::size_t k = 0; k < sizeof(T); ++k) bits = static_cast<Bits>(bits | (Bits{p[k]} << (8 * k)));
        return std::bit_cast<T>(bits);
    }
}

// Inverse of fromFileBytes: the lowest byte is written first, so int16 0x1234 becomes p[0] = 0x34
// and p[1] = 0x12.
template <typename T>
void toFileBytes(T value, std::uint8_t* p) {
    if constexpr (std::is_same_v<T, Int24>) {
        putInt24le(value, p);
    } else {
        using Bits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                        std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint32_t>>;
        const auto bits = std::bit_cast<Bits>(value);
        for (std::size_t k = 0; k < sizeof(T); ++k) p[k] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
}

// Each of the five element types that readContents reads maps to the variant alternative that
// holds an array of that type.
template <typename T>
WaveFileContents contentsHolding(SampleArray<T> array) {
    if constexpr (std::is_same_v<T, std::uint8_t>) return OfWord8{std::move(array)};
    if constexpr (std::is_same_v<T, std::int16_t>) return OfInt16{std::move(array)};
    if constexpr (std::is_same_v<T, Int24>) return OfInt24{std::move(array)};
    if constexpr (std::is_same_v<T, std::int32_t>) return OfInt32{std::move(array)};
    if constexpr (std::is_same_v<T, float>) return OfFloat{std::move(array)};
}

// Decodes samples `from` to `to` - 1 of `stream` into `destination`, up to samplesPerRead samples per pull; types
// whose file form is not their memory form pass through `scratch` (grown as needed, so a reader can keep it).
// After every pull, `stored(end)` learns that every sample below `end` is in place. Returns the index reached: `to`,
// or the first sample the stream did not hold in full (a sample the stream cut inside is put back to zero).
template <typename T, typename Stored>
SampleCount decodeRun(ByteStream& stream, SampleCount from, SampleCount to, T* destination,
                      std::vector<std::uint8_t>& scratch, Stored&& stored) {
    constexpr std::size_t width = AudioSample<T>::sizeInBytes;
    for (SampleCount i = from; i < to;) {
        // Each pull covers at most samplesPerRead samples, and the last pull stops at `to`.
        const SampleCount end = std::min(to, i + samplesPerRead);
        const auto wanted = static_cast<std::size_t>(end - i) * width;
        std::size_t got = 0;
        if constexpr (storedAsInFile<T>) {
            // The file's bytes land directly in the destination array, with no copy through
            // scratch.
            got = stream.read(reinterpret_cast<std::uint8_t*>(destination + i), wanted);
            // A pull that ends inside a sample has already overwritten part of it. With a width of
            // 2, wanted 8 and got 5, samples i and i+1 are whole, and sample i+2 holds one stray
            // byte, so it is reset to zero.
            if (got < wanted && got % width != 0) destination[i + static_cast<SampleCount>(got / width)] = T{};
        } else {
            // Scratch only grows, so a reader that passes the same vector to every piece allocates
            // it at most a few times.
            if (scratch.size() < wanted) scratch.resize(wanted);
            got = stream.read(scratch.data(), wanted);
            T* out = destination + i;
            // Only whole samples are decoded. Trailing bytes of a partial sample stay in scratch
            // and leave the destination untouched.
            for (std::size_t k = 0; k < got / width; ++k) out[k] = fromFileBytes<T>(scratch.data() + k * width);
        }
        // With got = 5 and width = 2 this is i + 2: the first sample not stored in full.
        const SampleCount decodedEnd = i + static_cast<SampleCount>(got / width);
        stored(decodedEnd);
        // A short pull means the stream has run out, so no later pull is attempted.
        if (got < wanted) return decodedEnd;
        i = end;
    }
    return to;
}

// Reports a read's progress as decodeSampleBlocks does: the end of every full block of 512 samples once the samples
// below it are stored, as a fraction of the total, in order; exactly 1.0 when the read is complete.
class BlockProgress {
public:
    // The first block boundary to report lies one block past `start`. `total` is an index, not a
    // count.
    BlockProgress(const ProgressReporter& progress, SampleCount start, SampleCount total)
        : progress_(progress),
          total_(total),
          totalAsFloat_(static_cast<float>(total)),
          next_(start + sampleBlockSize) {}
    // Reports every full block that ends at or before `stored`.
    void reportUpTo(SampleCount stored) {
        // The loop never reports a boundary at or past total_, so the final value always comes
        // from complete(). With a block size of B and a total of 2B, the loop reports 0.5 once
        // stored reaches B, and 1.0 comes only from complete().
        for (; next_ < total_ && next_ <= stored; next_ += sampleBlockSize) {
            progress_(static_cast<float>(next_) / totalAsFloat_);
        }
    }
    void complete() { progress_(1.0f); }

private:
    // Held by reference: the reporter must outlive this object, as it does in both callers, where
    // both are locals.
    const ProgressReporter& progress_;
    SampleCount total_;
    float totalAsFloat_;
    SampleCount next_;
};

// Threads reading one file: one a core the process may run on, at most eight (copying from the page cache into
// fresh pages scales to about this many). The readers are started by a loading stage that runs in the workers'
// scheduling class (machine::scheduleAsWorker), which they inherit: the window's thread still gets the processor
// whenever it has a frame to draw.
constexpr unsigned maxReaders = 8;

// Passes maxReaders as the cap to the worker-thread count.
unsigned readerCount() { return machine::workerThreads(maxReaders); }

template <typename T>
WaveFileContents readSamples(file::File& file, std::uint64_t offset, const ProgressReporter& progress, SampleCount n) {
    // An empty file needs no allocation and starts no readers.
    if (n == 0) return contentsHolding(SampleArray<T>());
    // The array is allocated for all n samples up front; the pieces then fill disjoint ranges of
    // it.
    std::shared_ptr<T[]> data = memory::allocateArray<T>(static_cast<std::size_t>(n));
    readSamplesInPieces<T>(file, offset, std::span<T>(data.get(), static_cast<std::size_t>(n)), progress);
    return contentsHolding(SampleArray<T>(std::move(data), n));
}

WaveFileContents readContents(file::File& file, std::uint64_t offset, const ProgressReporter& progress,
                              SampleEncoding encoding, SampleCount n) {
    // An encoding value outside these five falls through to the throw below.
    switch (encoding) {
        case SampleEncoding::Word8NE: return readSamples<std::uint8_t>(file, offset, progress, n);
        case SampleEncoding::Int16LE: return readSamples<std::int16_t>(file, offset, progress, n);
        case SampleEncoding::Int24LE: return readSamples<Int24>(file, offset, progress, n);
        case SampleEncoding::Int32LE: return readSamples<std::int32_t>(file, offset, progress, n);
        case SampleEncoding::FloatLE: return readSamples<float>(file, offset, progress, n);
    }
    throw WaveFileContentsException(ContentsAlternative::ErrorReadingContents);
}

// Bytes of one sample in memory: a 24-bit sample takes a 4-byte cell.
std::size_t memoryBytesPerSample(SampleEncoding encoding) {
    // Used only for the overflow guard in readWaveFileContents; the check against file size uses
    // the on-disk width instead.
    return encoding == SampleEncoding::Int24LE ? 4 : bytesPerSampleOf(encoding);
}

// The silence limits of one threshold, worked out once and kept for the next call on this thread: segmentation
// asks for every sample with the same threshold.
template <typename T>
struct SilenceLimits {
    T lower;
    T upper;
};

// One cache exists per sample type and per thread, so no locking is needed. The returned reference
// stays valid, but its values are overwritten when the same thread asks again with another
// threshold.
template <typename T>
const SilenceLimits<T>& silenceLimitsFor(float threshold) {
    struct Cache {
        bool valid = false;
        std::uint32_t thresholdBits = 0;
        SilenceLimits<T> limits{};
    };
    thread_local Cache cache;
    // The comparison uses the bit pattern rather than float equality, so a NaN threshold still
    // hits the cache, while 0.0 and -0.0 count as different keys.
    const auto bits = std::bit_cast<std::uint32_t>(threshold);
    if (!cache.valid || cache.thresholdBits != bits) {
        const T upper = AudioSample<T>::dBFSToSample(threshold);
        // The band runs from the negation of the upper limit up to that upper limit.
        cache.limits = SilenceLimits<T>{AudioSample<T>::negateSample(upper), upper};
        cache.thresholdBits = bits;
        cache.valid = true;
    }
    return cache.limits;
}

template <typename T>
T sampleAt(const SampleArray<T>& array, SampleCount i) {
    // Both a negative index and one at or past the end throw, carrying the array's size.
    if (i < 0 || i >= array.size()) throw IndexOutOfBounds(i, array.size());
    return array.span()[static_cast<std::size_t>(i)];
}
}  // namespace

SampleCount sampleCountOf(const WaveFileContents& contents) {
    return std::visit([](const auto& c) { return c.samples.size(); }, contents);
}

std::ostream& operator<<(std::ostream& out, const WaveFileContents& contents) {
    // Indexed by the variant's alternative index, so this order must match the order of
    // WaveFileContents' alternatives.
    static constexpr const char* names[] = {"OfWord8", "OfInt16", "OfInt24", "OfInt32", "OfFloat"};
    return out << names[contents.index()] << " (" << sampleCountOf(contents) << " samples)";
}

// --- Failures of reading the samples. ---

WaveFileContentsException::WaveFileContentsException(Alternative alternative)
    : std::runtime_error(alternative == Alternative::FileCutOffUnexpectedly ? "FileCutOffUnexpectedly"
                                                                            : "ErrorReadingContents"),
      alternative_(alternative == Alternative::IOErrorReadingContents ? Alternative::ErrorReadingContents
                                                                       : alternative) {}

// Keeps the IOError so that argumentText can tell this case apart. The other constructor maps
// IOErrorReadingContents to ErrorReadingContents, because it has no IOError to carry.
WaveFileContentsException::WaveFileContentsException(IOError error)
    : std::runtime_error(std::string("IOErrorReadingContents ") + error.what()),
      alternative_(Alternative::IOErrorReadingContents),
      ioError_(std::move(error)) {}

std::string WaveFileContentsException::argumentText() const {
    // The message holds the IOError's text after a space, so it is wrapped in parentheses. A bare
    // alternative name is returned as it stands.
    if (ioError_) return std::string("(") + what() + ")";
    return what();
}

// --- Decoding. ---

std::uint8_t ByteStream::getByte() {
    std::uint8_t byte = 0;
    // A pull that returns anything but one byte ends the stream for this reader.
    if (pull_(&byte, 1) != 1) throw NotEnoughBytes();
    return byte;
}

template <typename T>
void decodeSampleBlocks(ByteStream& stream, const ProgressReporter& progress, SampleCount start, SampleCount count,
                        std::span<T> destination) {
    // `count` is the end index, not a length from `start`, so the destination must reach index
    // count.
    if (static_cast<SampleCount>(destination.size()) < count) throw InvariantFailure("destination shorter than count");
    std::vector<std::uint8_t> scratch;
    BlockProgress blocks(progress, start, count);
    // Progress is reported as samples are stored, block boundary by block boundary.
    const SampleCount reached = decodeRun<T>(stream, start, count, destination.data(), scratch,
                                             [&blocks](SampleCount stored) { blocks.reportUpTo(stored); });
    if (reached < count) {
        // Samples of the block that the stream cut short were stored; put back the caller's zeros so that only
        // whole blocks are left.
        const SampleCount kept = start + (reached - start) / sampleBlockSize * sampleBlockSize;
        std::fill(destination.begin() + kept, destination.begin() + reached, T{});
        throw WaveFileContentsException(ContentsAlternative::FileCutOffUnexpectedly);
    }
    // Reached only when every sample was decoded; a cut-off stream throws before this point.
    blocks.complete();
}

// Explicit instantiations keep the template's body in this file for the five sample types.
template void decodeSampleBlocks<std::uint8_t>(ByteStream&, const ProgressReporter&, SampleCount, SampleCount,
                                               std::span<std::uint8_t>);
template void decodeSampleBlocks<std::int16_t>(ByteStream&, const ProgressReporter&, SampleCount, SampleCount,
                                               std::span<std::int16_t>);
template void decodeSampleBlocks<Int24>(ByteStream&, const ProgressReporter&, SampleCount, SampleCount,
                                        std::span<Int24>);
template void decodeSampleBlocks<std::int32_t>(ByteStream&, const ProgressReporter&, SampleCount, SampleCount,
                                               std::span<std::int32_t>);
template void decodeSampleBlocks<float>(ByteStream&, const ProgressReporter&, SampleCount, SampleCount,
                                        std::span<float>);

template <typename T>
void readSamplesInPieces(file::File& file, std::uint64_t offset, std::span<T> destination, const ProgressReporter& progress) {
    const auto n = static_cast<SampleCount>(destination.size());
    BlockProgress blocks(progress, 0, n);
    // One piece: samples `from` to `to` - 1, read through its own position, so pieces share no
    // stream state and can run on different threads.
    const PieceRead readPiece = [&](SampleCount from, SampleCount to, std::vector<std::uint8_t>& scratch) {
        // The destination's pages for this piece's range are obtained before any bytes are decoded
        // into it.
        memory::obtainPagesOf(destination, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        // Byte position of sample `from`: with an offset of 100, from = 1000 and int16, reading
        // starts at byte 2100.
        std::uint64_t position = offset + static_cast<std::uint64_t>(from) * AudioSample<T>::sizeInBytes;
        ByteStream stream([&file, &position](std::uint8_t* out, std::size_t count) {
            // readAt does not move a shared position; each piece keeps its own position in its
            // stream's closure.
            const std::size_t got = file.readAt(position, out, count);
            position += got;
            return got;
        });
        // The piece reports no progress itself; progress reaches BlockProgress through the
        // callback given to readInPieces. A short piece means the file ended early.
        if (decodeRun<T>(stream, from, to, destination.data(), scratch, [](SampleCount) {}) < to) {
            throw WaveFileContentsException(ContentsAlternative::FileCutOffUnexpectedly);
        }
    };
    // readInPieces receives the total count, the piece size and the reader count, and calls
    // readPiece once for each piece.
    readInPieces(n, samplesPerRead, readerCount(), readPiece,
                 [&blocks](SampleCount stored) { blocks.reportUpTo(stored); });
    blocks.complete();
}

template void readSamplesInPieces<std::uint8_t>(file::File&, std::uint64_t, std::span<std::uint8_t>, const ProgressReporter&);
template void readSamplesInPieces<std::int16_t>(file::File&, std::uint64_t, std::span<std::int16_t>, const ProgressReporter&);
template void readSamplesInPieces<Int24>(file::File&, std::uint64_t, std::span<Int24>, const ProgressReporter&);
template void readSamplesInPieces<std::int32_t>(file::File&, std::uint64_t, std::span<std::int32_t>, const ProgressReporter&);
template void readSamplesInPieces<float>(file::File&, std::uint64_t, std::span<float>, const ProgressReporter&);

// --- Reading a file. ---

WaveFile readWaveFileContents(const std::string& path, const ProgressReporter& progress) {
    // The header is read from the path first; the file is then opened separately to read the
    // samples.
    WaveFileHeader header = readWaveFileHeader(path);
    try {
        file::File file = file::File::openForReading(path);
        const SampleCount n = sampleCountOf(header);
        const SampleEncoding encoding = sampleEncodingOf(header);
        // Rejects a count whose in-memory size would overflow int64. Int24 takes 4 bytes in
        // memory, so any n above max/4 is refused.
        if (static_cast<std::uint64_t>(n) >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / memoryBytesPerSample(encoding)) {
            throw WaveFileContentsException(ContentsAlternative::ErrorReadingContents);
        }
        // A forged size must not make us allocate what the file cannot hold.
        const std::uint64_t size = file.size();
        const auto offset = static_cast<std::uint64_t>(dataOffsetOf(header));
        // Bytes after the data offset, or 0 when the offset lies past the end, so the subtraction
        // cannot wrap.
        const std::uint64_t available = size > offset ? size - offset : 0;
        // With a size of 1000, an offset of 100 and int16, available is 900, so at most 450
        // samples are accepted. Larger counts throw before any allocation.
        if (static_cast<std::uint64_t>(n) > available / bytesPerSampleOf(encoding)) {
            throw WaveFileContentsException(ContentsAlternative::FileCutOffUnexpectedly);
        }
        WaveFileContents contents = readContents(file, offset, progress, encoding, n);
        // The file is closed explicitly so that a failing close is reported as an IOError instead
        // of being lost in the destructor.
        file.close();
        return WaveFile(std::move(header), std::move(contents));
    } catch (const WaveFileContentsException&) {
        throw;
    } catch (const IOError& error) {
        throw WaveFileContentsException(error.relabelled(path));
    } catch (...) {
        throw WaveFileContentsException(ContentsAlternative::ErrorReadingContents);
    }
}

// --- The loaded file as AudioData. ---

WaveFile::WaveFile(WaveFileHeader header, WaveFileContents contents)
    : header_(std::move(header)), contents_(std::move(contents)) {
    // Every WaveFile keeps the invariant that the array length equals the header's sample count,
    // which numberOfSamplesIn relies on.
    if (sampleCountOf(contents_) != header_.sampleCount) {
        throw InvariantFailure("WaveFile: contents do not hold the header's sample count");
    }
}

SampleCount WaveFile::numberOfSamplesIn() const { return header_.sampleCount; }

SampleCount WaveFile::sampleRateOf() const { return static_cast<SampleCount>(header_.wave.sampleRate); }

AudioSampleType WaveFile::sampleTypeOf() const {
    return std::visit(
        [](const auto& c) {
            using T = typename std::decay_t<decltype(c.samples.span())>::value_type;
            // The sample type comes from the held array's element type, not from the header.
            return AudioSample<std::remove_const_t<T>>::type;
        },
        contents_);
}

float WaveFile::dBFSAt(SampleCount i) const {
    return std::visit(
        [i](const auto& c) {
            // Bounds-checked through sampleAt, so a bad index throws instead of reading outside
            // the array.
            const auto s = sampleAt(c.samples, i);
            return AudioSample<std::remove_const_t<decltype(s)>>::dBFS(s);
        },
        contents_);
}

bool WaveFile::belowThreshold(float threshold, SampleCount i) const {
    return std::visit(
        [threshold, i](const auto& c) {
            using T = std::remove_const_t<typename std::decay_t<decltype(c.samples.span())>::value_type>;
            const SilenceLimits<T>& limits = silenceLimitsFor<T>(threshold);
            const T s = sampleAt(c.samples, i);
            // The silent band is inclusive at both ends. A float NaN fails both comparisons and so
            // counts as not silent.
            if (s < limits.lower) return false;
            return s <= limits.upper;
        },
        contents_);
}

namespace {
// 24-bit samples play and render as floats, scaled by the largest positive value (not 2^23), unclamped.
float asFloat(Int24 sample) { return static_cast<float>(sample.value) / 8388607.0f; }

// Writes `segment` as elements of Out into `destination` (checked to hold exactly its length): the file
// samples it names, through `convert`, then silence. Its file range is checked as populate checks it.
template <typename Out, typename T, typename Convert>
void renderSegment(const Segment& segment, std::span<const T> samples, std::span<std::byte> destination,
                   [[maybe_unused]] Convert convert) {
    SampleCount start = 0;
    SampleCount fromFile = 0;
    // A Clip takes its whole length from the file. A ReferenceGap takes at most its reference
    // length. Any other segment leaves start and fromFile at 0 and renders only silence.
    if (const auto* clip = std::get_if<Clip>(&segment)) {
        start = clip->start;
        fromFile = clip->length;
    } else if (const auto* gap = std::get_if<ReferenceGap>(&segment)) {
        start = gap->start;
        fromFile = std::min(gap->length, gap->referenceLength);
    }
    const auto n = static_cast<SampleCount>(samples.size());
    // fromFile is compared with n - start rather than summed with start, so a huge length cannot
    // overflow. With n = 1000, start = 900 and fromFile = 200, this throws InvalidSlice.
    if (start < 0 || fromFile < 0 || start > n || fromFile > n - start) throw InvalidSlice(start, fromFile, n);
    const auto recorded = samples.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(fromFile));
    std::byte* out = destination.data();
    if constexpr (std::is_same_v<Out, T>) {
        // The guard skips memcpy when the run is empty, where data() may be null.
        if (!recorded.empty()) std::memcpy(out, recorded.data(), recorded.size_bytes());
    } else {
        for (std::size_t k = 0; k < recorded.size(); ++k) {
            const Out value = convert(recorded[k]);
            // Values are copied bytewise because a std::byte buffer need not be aligned for Out.
            std::memcpy(out + k * sizeof(Out), &value, sizeof(Out));
        }
    }
    constexpr Out silence = AudioSample<Out>::zeroValue;
    // Everything after the recorded samples is filled with silence, one Out at a time.
    for (std::size_t at = recorded.size() * sizeof(Out); at < destination.size(); at += sizeof(Out))
        std::memcpy(out + at, &silence, sizeof(Out));
}
}  // namespace

void WaveFile::fillWith(SampleCount /*offset*/, const Segment& segment, ContentType tag,
                        SampleRunConsumer consumer) const {
    // A run of the array's own type is passed to the consumer unconverted, as a view into the
    // array.
    auto direct = [&](const auto& samples) {
        using T = std::remove_const_t<typename std::decay_t<decltype(samples.span())>::value_type>;
        populate<T>([&](std::span<const T> run) { consumer(SampleRun(run)); }, segment, samples.span());
    };
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, OfWord8>) {
                // A tag that does not match the held type produces no call to the consumer.
                if (tag == ContentType::Word8Content) direct(c.samples);
            } else if constexpr (std::is_same_v<C, OfInt16>) {
                if (tag == ContentType::Int16Content) direct(c.samples);
            } else if constexpr (std::is_same_v<C, OfInt32>) {
                if (tag == ContentType::Int32Content) direct(c.samples);
            } else if constexpr (std::is_same_v<C, OfFloat>) {
                if (tag == ContentType::FloatContent) direct(c.samples);
            } else {
                // 24-bit samples are served only as FloatContent, never in their own type.
                if (tag != ContentType::FloatContent) return;
                populate<Int24>(
                    [&](std::span<const Int24> run) {
                        // Each run is converted into a temporary vector that lives only during the
                        // consumer call, so the consumer must not keep the span.
                        std::vector<float> converted(run.size());
                        for (std::size_t k = 0; k < run.size(); ++k) converted[k] = asFloat(run[k]);
                        consumer(SampleRun(std::span<const float>(converted)));
                    },
                    segment, c.samples.span());
            }
        },
        contents_);
}

void WaveFile::renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            using T = std::remove_const_t<typename std::decay_t<decltype(c.samples.span())>::value_type>;
            if constexpr (std::is_same_v<C, OfInt24>) {
                // Renders the same way fillWith serves runs: 24-bit content only as floats, every
                // other type only under its own tag.
                if (tag == ContentType::FloatContent) renderSegment<float>(segment, c.samples.span(), destination, asFloat);
            } else {
                if (tag == contentTypeFor<T>) renderSegment<T>(segment, c.samples.span(), destination, [](T s) { return s; });
            }
        },
        contents_);
}

// --- Encoding and writing. ---

template <typename T>
void encodeSampleRun(std::span<const T> run, WaveDataSink& sink) {
    // Samples whose memory form matches the file go to the sink in one write.
    if constexpr (storedAsInFile<T>) {
        if (!run.empty()) sink.write(run.data(), run.size_bytes());
    } else {
        constexpr std::size_t width = AudioSample<T>::sizeInBytes;
        constexpr std::size_t batch = 4096;
        // Other samples are encoded in batches of 4096. For Int24 with 10000 samples, the batches
        // are 4096, 4096 and 1808, reserving 12288, 12288 and 5424 bytes.
        for (std::size_t at = 0; at < run.size(); at += batch) {
            const std::size_t count = std::min(batch, run.size() - at);
            std::uint8_t* out = sink.reserve(count * width);
            for (std::size_t k = 0; k < count; ++k) toFileBytes<T>(run[at + k], out + k * width);
            sink.advance(count * width);
        }
    }
}

template void encodeSampleRun<std::uint8_t>(std::span<const std::uint8_t>, WaveDataSink&);
template void encodeSampleRun<std::int16_t>(std::span<const std::int16_t>, WaveDataSink&);
template void encodeSampleRun<Int24>(std::span<const Int24>, WaveDataSink&);
template void encodeSampleRun<std::int32_t>(std::span<const std::int32_t>, WaveDataSink&);
template void encodeSampleRun<float>(std::span<const float>, WaveDataSink&);

AudioTooLongForFileFormat::AudioTooLongForFileFormat() : std::runtime_error("Audio too long for file format") {}

bool fitsFileFormat(const WaveFile& file, SampleCount sampleCount) {
    // A negative count is treated as zero. A byte count that overflows 64 bits fails the check
    // before the container is asked.
    const std::uint64_t samples = sampleCount < 0 ? 0 : static_cast<std::uint64_t>(sampleCount);
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(samples, std::uint64_t{bytesPerSampleOf(sampleEncodingOf(file.header()))}, &bytes)) {
        return false;
    }
    return fitsContainer(waveOf(file.header()), bytes);
}

namespace {
// Silence is encoded from one small run, over and over: a long gap never needs a run of its own length.
template <typename T>
void encodeSilence(SampleCount count, WaveDataSink& sink) {
    constexpr SampleCount piece = 65536;
    if (count <= 0) return;
    // One buffer of at most 65536 zeros serves the whole gap, however long.
    const std::vector<T> silence(static_cast<std::size_t>(std::min(count, piece)), AudioSample<T>::zeroValue);
    // For 150000 samples, this encodes runs of 65536, 65536 and 18928.
    for (SampleCount left = count; left > 0; left -= piece) {
        encodeSampleRun<T>(std::span<const T>(silence.data(), static_cast<std::size_t>(std::min(left, piece))), sink);
    }
}

// Writes the same bytes as encoding populate's run of the segment, with the same bounds check.
template <typename T>
void encodeSegment(const Segment& segment, std::span<const T> samples, WaveDataSink& sink) {
    auto encode = [&sink](std::span<const T> run) { encodeSampleRun<T>(run, sink); };
    // An inserted gap writes only silence.
    if (const auto* gap = std::get_if<InsertedGap>(&segment)) {
        encodeSilence<T>(gap->length, sink);
    } else if (const auto* widened = std::get_if<ReferenceGap>(&segment);
               widened != nullptr && widened->length > widened->referenceLength) {
        const SampleCount recorded = widened->referenceLength;
        populate<T>(encode, ReferenceGap{widened->start, recorded, recorded}, samples);
        encodeSilence<T>(widened->length - recorded, sink);
    } else {
        // All other segments go through populate, with its bounds check.
        populate<T>(encode, segment, samples);
    }
}
}  // namespace

void writeWaveFileContents(file::File& destination, const WaveFile& file, const Segments& segments,
                           const ProgressReporter& progress) {
    const SampleCount total = totalLengthOf(segments);
    // The whole output length is checked before anything is written.
    if (!fitsFileFormat(file, total)) throw AudioTooLongForFileFormat();
    const WaveHeaderRecord& record = waveOf(file.header());
    // What the segments will put in the file (a segment of negative length writes nothing).
    std::uint64_t samplesToWrite = 0;
    // The data size is summed before encoding, because the header takes it as an argument before
    // the sink's first write.
    for (const Segment& segment : segments) samplesToWrite += static_cast<std::uint64_t>(std::max<SampleCount>(lengthOf(segment), 0));
    const std::uint64_t dataBytes = samplesToWrite * bytesPerSampleOf(record.format);
    writeWaveHeaderAndData(destination, record, dataBytes, [&](WaveDataSink& sink) {
        SampleCount written = 0;
        for (const Segment& segment : segments) {
            std::visit(
                [&](const auto& c) {
                    using T = std::remove_const_t<typename std::decay_t<decltype(c.samples.span())>::value_type>;
                    // The same array serves every segment; its type fixes the encoding of each
                    // run.
                    encodeSegment<T>(segment, c.samples.span(), sink);
                },
                file.contents());
            written += lengthOf(segment);
            // Progress is reported after each segment, as a fraction of the total length. An empty
            // total reports 1.0 rather than dividing by zero.
            progress(total == 0 ? 1.0f : static_cast<float>(written) / static_cast<float>(total));
        }
    });
}
}  // namespace tavren::audio::wave
