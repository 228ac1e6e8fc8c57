#pragma once
// A long recording for the editing benchmarks: many short segments, gaps and clips alternating.
#include <memory>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/Segments.hpp"

namespace tavren::bench {
constexpr audio::SampleCount benchSegmentLength = 441;  // 10 ms at 44.1 kHz

/// A 16-bit file holding `segmentCount` × benchSegmentLength samples of a repeating ramp.
inline std::shared_ptr<const audio::AudioFile> longRecording(audio::SampleCount segmentCount) {
    const audio::SampleCount samples = segmentCount * benchSegmentLength;
    std::shared_ptr<std::int16_t[]> data(new std::int16_t[static_cast<std::size_t>(samples)]);
    for (audio::SampleCount i = 0; i < samples; ++i) {
        data[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2000 - 1000);
    }
    audio::wave::WaveFileHeader header;
    header.sampleEncoding = audio::wave::SampleEncoding::Int16LE;
    header.sampleCount = samples;
    auto wave = std::make_shared<const audio::WaveFile>(
        header, audio::wave::OfInt16{audio::wave::SampleArray<std::int16_t>(data, samples)});
    return std::make_shared<const audio::AudioFile>("/bench/long.wav", wave);
}

/// `segmentCount` segments over that file: a reference gap first, then clips and gaps alternating.
inline audio::Segments longSegments(audio::SampleCount segmentCount) {
    std::vector<audio::Segment> segments;
    segments.reserve(static_cast<std::size_t>(segmentCount));
    for (audio::SampleCount i = 0; i < segmentCount; ++i) {
        const audio::SampleCount start = i * benchSegmentLength;
        if (i % 2 == 0)
            segments.emplace_back(audio::ReferenceGap{start, benchSegmentLength, benchSegmentLength});
        else
            segments.emplace_back(audio::Clip{start, benchSegmentLength});
    }
    return audio::Segments(std::move(segments));
}
}  // namespace tavren::bench
