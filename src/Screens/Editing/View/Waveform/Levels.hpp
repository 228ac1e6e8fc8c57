#pragma once
// Display levels of loaded samples: each sample's level on the decibel scale the waveforms are drawn
// in, from -1 to 1, computed on demand instead of stored (one float per sample would outweigh a
// 16-bit recording twice over).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"

namespace tavren::screens::editing::view::waveform {

using audio::SampleCount;

/// Display levels of a file's samples, computed on demand (8- and 16-bit samples through a table of
/// every value's level), each bit-identical to scaleForDisplay(dBFSAt(i), floor). Shared, immutable.
class LevelSource {
public:
    /// floor: negative dB, the level 0 line.
    LevelSource(std::shared_ptr<const audio::AudioData> audio, float floor);
    /// Level of file sample `position` (IndexOutOfBounds outside the samples).
    [[nodiscard]] float levelAt(SampleCount position) const;
    /// Levels of the file samples from `first` on, one per element of `out`.
    void levelsInto(SampleCount first, std::span<float> out) const;
    /// The level of every sample value in value order (8- and 16-bit audio), else empty.
    [[nodiscard]] const std::vector<float>& table() const { return table_; }
    /// True when the table never falls, so a block's extreme level is the level of its extreme sample.
    [[nodiscard]] bool tableMonotone() const { return tableMonotone_; }
    [[nodiscard]] const audio::AudioData& audio() const { return *audio_; }
    [[nodiscard]] float floor() const { return floor_; }

private:
    std::shared_ptr<const audio::AudioData> audio_;
    float floor_;
    std::vector<float> table_;
    bool tableMonotone_ = false;
};

/// A run of display levels: one per sample of a clip or of a piece of one. Shares its source; copying
/// copies a pointer and two counts.
class DisplayLevels {
public:
    DisplayLevels() = default;
    /// The levels of file samples first .. first + count - 1.
    DisplayLevels(std::shared_ptr<const LevelSource> source, SampleCount first, SampleCount count);
    /// Number of levels.
    [[nodiscard]] SampleCount size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    /// Level k (0 <= k < size(); IndexOutOfBounds otherwise).
    [[nodiscard]] float operator[](SampleCount k) const;
    /// All levels into `out`, which holds exactly size() elements.
    void copyTo(std::span<float> out) const;
    /// All levels as a new array.
    [[nodiscard]] std::vector<float> toVector() const;
    /// `count` levels from `offset`, sharing the source; throws WaveformInvariantError when outside.
    [[nodiscard]] DisplayLevels slice(SampleCount offset, SampleCount count) const;
    /// File position of level 0.
    [[nodiscard]] SampleCount firstPosition() const { return first_; }

private:
    std::shared_ptr<const LevelSource> source_;
    SampleCount first_ = 0;
    SampleCount count_ = 0;
};

/// The highest and lowest level of each 32-sample block of file samples [first, first + count), into
/// maxima[0..] and minima[0..]; equal to reducing the levels one by one (a later equal level replaces
/// the running maximum, a NaN the running minimum). 8- and 16-bit samples are reduced as sample values.
void levelBlockExtremes(const LevelSource& source, SampleCount first, SampleCount count, float* maxima,
                        float* minima);

/// The same block extremes as indexes into the source's table (8- and 16-bit samples): table()[maxima[b]]
/// is levelBlockExtremes' maxima[b], bit for bit. Throws WaveformInvariantError for a source without a
/// table.
void levelBlockCodes(const LevelSource& source, SampleCount first, SampleCount count, std::uint16_t* maxima,
                     std::uint16_t* minima);

}  // namespace tavren::screens::editing::view::waveform
