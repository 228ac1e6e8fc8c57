/*
 * MemoryAudio<T> answers the AudioData calls from a vector<T> it owns: the length is the vector's
 * size, the rate is a fixed 44100, the sample type and dBFS come from AudioSample<T>, and fillWith
 * passes a span over a clip's samples. memoryAudio wraps one in a shared pointer to const
 * AudioData for the builder.
 */
#pragma once
// Test audio held in a plain array: the AudioData operations the waveform builder uses.
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Segments.hpp"
#include "InvariantFailure.hpp"

namespace tavren::testing {

template <typename T>
class MemoryAudio : public audio::AudioData {
public:
    explicit MemoryAudio(std::vector<T> samples) : samples_(std::move(samples)) {}
    audio::SampleCount numberOfSamplesIn() const override { return static_cast<audio::SampleCount>(samples_.size()); }
    audio::SampleCount sampleRateOf() const override { return 44100; }
    audio::AudioSampleType sampleTypeOf() const override { return audio::AudioSample<T>::type; }
    void fillWith(audio::SampleCount, const audio::Segment& segment, audio::ContentType tag,
                  audio::SampleRunConsumer consumer) const override {
        // Clips only, in the array's own element type: all the builder asks for.
        if constexpr (!std::is_same_v<T, audio::Int24>) {
            // Requests for other content types return without calling the consumer.
            if (tag != audio::contentTypeFor<T>) return;
            const auto& clip = std::get<audio::Clip>(segment);
            // The clip must lie within the array; otherwise InvalidSlice carries its start, its
            // length and the sample count.
            if (clip.start < 0 || clip.length < 0 || clip.start + clip.length > numberOfSamplesIn()) {
                throw audio::InvalidSlice(clip.start, clip.length, numberOfSamplesIn());
            }
            // The consumer gets a view into the array, not a copy.
            consumer(std::span<const T>(samples_.data() + clip.start, static_cast<std::size_t>(clip.length)));
        } else {
            // For 24-bit arrays every fillWith call throws, so such audio can be read only through
            // dBFSAt.
            throw InvariantFailure("24-bit test audio renders nothing");
        }
    }
    float dBFSAt(audio::SampleCount i) const override {
        // Indexes outside 0..size-1 throw IndexOutOfBounds.
        if (i < 0 || i >= numberOfSamplesIn()) throw audio::IndexOutOfBounds(i, numberOfSamplesIn());
        return audio::AudioSample<T>::dBFS(samples_[static_cast<std::size_t>(i)]);
    }
    bool belowThreshold(float, audio::SampleCount) const override { throw InvariantFailure("not used"); }

private:
    std::vector<T> samples_;
};

template <typename T>
std::shared_ptr<const audio::AudioData> memoryAudio(std::vector<T> samples) {
    return std::make_shared<const MemoryAudio<T>>(std::move(samples));
}

}  // namespace tavren::testing
