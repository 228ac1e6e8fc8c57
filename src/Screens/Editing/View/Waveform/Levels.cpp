/*
 * Turns an audio clip's samples into display levels and into per-block extremes of those levels.
 * For 8- and 16-bit samples, LevelSource builds a table of every sample value's display level
 * once, in its constructor, and all reads look levels up in it. Other sample types compute each
 * level through dBFSAt and scaleForDisplay. The block functions take samplesPerBlock samples at a
 * time, either as table indexes or through levelsInto. DisplayLevels is a first/count window onto
 * a shared LevelSource and reads levels only when asked.
 */
#include "Screens/Editing/View/Waveform/Levels.hpp"

#include <algorithm>
#include <limits>
#include <sstream>
#include <type_traits>

#include "Audio/AudioSample.hpp"
#include "Audio/Decibel.hpp"
#include "Audio/Segments.hpp"

namespace tavren::screens::editing::view::waveform {
namespace {

using audio::AudioSampleType;

// Position of a sample value in the table from levelTable: int16 is shifted by 32768, so -32768
// maps to 0 and 32767 to 65535; uint8 indexes as it stands.
template <typename T>
std::size_t tableIndex(T value) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        return static_cast<std::size_t>(static_cast<std::int32_t>(value) + 32768);
    } else {
        return static_cast<std::size_t>(value);
    }
}

// One entry per representable value, from the lowest to the highest in order, so entry k is the
// level of the value whose tableIndex is k.
template <typename T>
std::vector<float> levelTable(float floor) {
    constexpr std::int32_t lowest = std::numeric_limits<T>::min();
    constexpr std::int32_t highest = std::numeric_limits<T>::max();
    std::vector<float> table;
    // For int16 this is 32767 - (-32768) + 1 = 65536 entries, so every index fits a 16-bit code;
    // for uint8 it is 256.
    table.reserve(static_cast<std::size_t>(highest - lowest + 1));
    for (std::int32_t v = lowest; v <= highest; ++v) {
        table.push_back(audio::scaleForDisplay(audio::AudioSample<T>::dBFS(static_cast<T>(v)), floor));
    }
    return table;
}

// The running comparisons of a block's levels (see makeBlockExtremes), both sides in one pass.
struct RunningExtremes {
    float highest;
    float lowest;
    explicit RunningExtremes(float first) : highest(first), lowest(first) {}
    void add(float level) {
        // A NaN level never replaces highest, but a NaN highest is kept, since nothing compares >=
        // NaN.
        if (level >= highest) highest = level;
        // The negated test takes a NaN as the new lowest, and once lowest is NaN any later level
        // replaces it.
        if (!(level >= lowest)) lowest = level;
    }
};

void checkRange(const LevelSource& source, SampleCount first, SampleCount count) {
    const SampleCount total = source.audio().numberOfSamplesIn();
    // Compares count with total - first rather than first + count, so huge counts cannot overflow.
    // The index reported is first when first itself is out of range, and total otherwise.
    if (first < 0 || count < 0 || first > total || count > total - first) {
        throw audio::IndexOutOfBounds(first < 0 || first >= total ? first : total, total);
    }
}

// Block extremes of file samples [first, first + count) as table indexes, handed to
// `write(block, highest, lowest)` from block 0 on.
template <typename T, typename Write>
void tableBlockExtremes(const LevelSource& source, SampleCount first, SampleCount count, Write write) {
    const std::vector<float>& table = source.table();
    audio::fillWithRun<T>(0, source.audio(), audio::Clip{first, count}, [&](std::span<const T> samples) {
        const std::size_t n = samples.size();
        // Blocks of samplesPerBlock samples, the last possibly shorter: with n = 70, blocks start
        // at 0, 32 and 64, and the last holds 6 samples.
        for (std::size_t b = 0, i = 0; i < n; ++b, i += samplesPerBlock) {
            const std::size_t end = std::min(n, i + samplesPerBlock);
            if (source.tableMonotone()) {
                // The table never falls, so the extreme level is the level of the extreme sample value.
                T high = samples[i];
                T low = samples[i];
                for (std::size_t k = i + 1; k < end; ++k) {
                    high = std::max(high, samples[k]);
                    low = std::min(low, samples[k]);
                }
                write(b, tableIndex(high), tableIndex(low));
            } else {
                // The running comparisons of RunningExtremes, keeping where each extreme came from.
                std::size_t high = tableIndex(samples[i]);
                std::size_t low = high;
                for (std::size_t k = i + 1; k < end; ++k) {
                    const std::size_t index = tableIndex(samples[k]);
                    // The same comparisons as RunningExtremes, applied to the table's levels, so
                    // the codes pick the same level as the per-level path would, ties and NaN
                    // included.
                    if (table[index] >= table[high]) high = index;
                    if (!(table[index] >= table[low])) low = index;
                }
                write(b, high, low);
            }
        }
    });
}

// The block extremes through the source's table; false when it has none.
template <typename Write>
bool blockExtremesFromTable(const LevelSource& source, SampleCount first, SampleCount count, Write write) {
    // Only Word8 and Int16 have a table; for the other types write is never called.
    switch (source.audio().sampleTypeOf()) {
        case AudioSampleType::Word8:
            tableBlockExtremes<std::uint8_t>(source, first, count, write);
            return true;
        case AudioSampleType::Int16:
            tableBlockExtremes<std::int16_t>(source, first, count, write);
            return true;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            break;
    }
    return false;
}

}  // namespace

// maxima and minima need room for one entry per block, ceil(count / samplesPerBlock). The table
// path is tried first; otherwise levels are read block by block into a stack buffer.
void levelBlockExtremes(const LevelSource& source, SampleCount first, SampleCount count, float* maxima, float* minima) {
    const std::vector<float>& table = source.table();
    const bool fromTable = blockExtremesFromTable(source, first, count, [&](std::size_t b, std::size_t high, std::size_t low) {
        maxima[b] = table[high];
        minima[b] = table[low];
    });
    if (fromTable) return;
    float levels[samplesPerBlock];
    for (SampleCount offset = 0, b = 0; offset < count; offset += samplesPerBlock, ++b) {
        // Length of this block: for count 70, the block at offset 64 gets min(32, 6) = 6 levels.
        const SampleCount n = std::min(samplesPerBlock, count - offset);
        source.levelsInto(first + offset, std::span<float>(levels, static_cast<std::size_t>(n)));
        RunningExtremes running(levels[0]);
        for (SampleCount k = 1; k < n; ++k) running.add(levels[k]);
        maxima[b] = running.highest;
        minima[b] = running.lowest;
    }
}

// The codes are table indexes, at most 65535, so they fit uint16. Sample types without a table
// throw instead of writing.
void levelBlockCodes(const LevelSource& source, SampleCount first, SampleCount count, std::uint16_t* maxima,
                     std::uint16_t* minima) {
    const bool fromTable = blockExtremesFromTable(source, first, count, [&](std::size_t b, std::size_t high, std::size_t low) {
        maxima[b] = static_cast<std::uint16_t>(high);
        minima[b] = static_cast<std::uint16_t>(low);
    });
    if (!fromTable) throw WaveformInvariantError("levelBlockCodes: the samples have no table of levels");
}

LevelSource::LevelSource(std::shared_ptr<const audio::AudioData> audio, float floor)
    : audio_(std::move(audio)), floor_(floor) {
    if (!audio_) throw WaveformInvariantError("LevelSource: no audio");
    switch (audio_->sampleTypeOf()) {
        case AudioSampleType::Word8:
            table_ = levelTable<std::uint8_t>(floor);
            break;
        case AudioSampleType::Int16:
            table_ = levelTable<std::int16_t>(floor);
            break;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            break;
    }
    // False for an empty table, so the min/max shortcut in tableBlockExtremes only runs over a
    // table that never falls.
    tableMonotone_ = !table_.empty() && std::is_sorted(table_.begin(), table_.end());
}

// Goes through levelsInto, so the same range check applies to a single position.
float LevelSource::levelAt(SampleCount position) const {
    float level = 0.0F;
    levelsInto(position, std::span<float>(&level, 1));
    return level;
}

void LevelSource::levelsInto(SampleCount first, std::span<float> out) const {
    const auto count = static_cast<SampleCount>(out.size());
    checkRange(*this, first, count);
    // The range check runs first, so an empty read at first == total passes and any other empty
    // read past the end throws.
    if (count == 0) return;
    auto fromTable = [&](auto samples) {
        for (std::size_t k = 0; k < samples.size(); ++k) out[k] = table_[tableIndex(samples[k])];
    };
    switch (audio_->sampleTypeOf()) {
        case AudioSampleType::Word8:
            audio::fillWithRun<std::uint8_t>(0, *audio_, audio::Clip{first, count}, fromTable);
            return;
        case AudioSampleType::Int16:
            audio::fillWithRun<std::int16_t>(0, *audio_, audio::Clip{first, count}, fromTable);
            return;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            for (SampleCount k = 0; k < count; ++k) {
                out[static_cast<std::size_t>(k)] = audio::scaleForDisplay(audio_->dBFSAt(first + k), floor_);
            }
            return;
    }
}

// A null source is accepted only for an empty run; first is not checked here but by levelsInto on
// each read.
DisplayLevels::DisplayLevels(std::shared_ptr<const LevelSource> source, SampleCount first, SampleCount count)
    : source_(std::move(source)), first_(first), count_(count) {
    if (count_ < 0 || (count_ > 0 && !source_)) throw WaveformInvariantError("DisplayLevels: invalid run");
}

float DisplayLevels::operator[](SampleCount k) const {
    if (k < 0 || k >= count_) throw audio::IndexOutOfBounds(k, count_);
    return source_->levelAt(first_ + k);
}

void DisplayLevels::copyTo(std::span<float> out) const {
    if (static_cast<SampleCount>(out.size()) != count_) {
        throw WaveformInvariantError("DisplayLevels::copyTo: output size differs from the number of levels");
    }
    // An empty view never touches the source, which may be null.
    if (count_ > 0) source_->levelsInto(first_, out);
}

std::vector<float> DisplayLevels::toVector() const {
    std::vector<float> levels(static_cast<std::size_t>(count_));
    copyTo(levels);
    return levels;
}

DisplayLevels DisplayLevels::slice(SampleCount offset, SampleCount count) const {
    // The same overflow-free bounds test as checkRange: with count_ 10, slice(4, 6) succeeds and
    // slice(4, 7) throws. The result shares the source.
    if (offset < 0 || count < 0 || offset > count_ || count > count_ - offset) {
        std::ostringstream message;
        message << "levels outside the entry (offset " << offset << ", count " << count << ", levels " << count_
                << ')';
        throw WaveformInvariantError(message.str());
    }
    return DisplayLevels(source_, first_ + offset, count);
}

}  // namespace tavren::screens::editing::view::waveform
