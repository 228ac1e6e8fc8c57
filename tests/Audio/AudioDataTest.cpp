#include "Audio/AudioData.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tavren::audio::audioDataTest {
namespace {

// Audio whose fillWith hands 16-bit runs only: the sample values 1, 2, 3, ... for a segment's length, or
// a run one sample longer than the segment when `overlong` is set.
class CountingAudio final : public AudioData {
public:
    bool overlong = false;
    SampleCount numberOfSamplesIn() const override { return 100; }
    SampleCount sampleRateOf() const override { return 8000; }
    AudioSampleType sampleTypeOf() const override { return AudioSampleType::Int16; }
    void fillWith(SampleCount, const Segment& segment, ContentType tag, SampleRunConsumer consumer) const override {
        if (tag != ContentType::Int16Content) return;
        std::vector<std::int16_t> run(static_cast<std::size_t>(lengthOf(segment) + (overlong ? 1 : 0)));
        for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<std::int16_t>(i + 1);
        consumer(std::span<const std::int16_t>(run));
    }
    float dBFSAt(SampleCount) const override { return 0.0f; }
    bool belowThreshold(float, SampleCount) const override { return false; }
};

// Audio without a rendering of its own renders what its fillWith hands, checked against the segment.
TEST(AudioData, RenderingCopiesTheFilledRun) {
    CountingAudio audio;
    std::vector<std::byte> destination(6, std::byte{0x55});
    renderInto(audio, InsertedGap{3}, ContentType::Int16Content, destination);
    std::vector<std::int16_t> values(3);
    std::memcpy(values.data(), destination.data(), destination.size());
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 2, 3}));

    std::vector<std::byte> untouched(12, std::byte{0x55});
    renderInto(audio, InsertedGap{3}, ContentType::FloatContent, untouched);
    EXPECT_EQ(untouched, std::vector<std::byte>(12, std::byte{0x55}));

    EXPECT_THROW(renderInto(audio, InsertedGap{2}, ContentType::Int16Content, destination), InvariantFailure);
    audio.overlong = true;
    EXPECT_THROW(renderInto(audio, InsertedGap{3}, ContentType::Int16Content, destination), InvariantFailure);
}

}  // namespace
}  // namespace tavren::audio::audioDataTest
