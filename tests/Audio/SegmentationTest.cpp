#include "Audio/Segmentation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavren::audio {
namespace {

using wave::WaveFileHeader;

template <class T>
wave::SampleArray<T> arrayOf(const std::vector<T>& samples) {
    std::shared_ptr<T[]> data(new T[samples.size()]);
    std::copy(samples.begin(), samples.end(), data.get());
    return wave::SampleArray<T>(data, static_cast<SampleCount>(samples.size()));
}

/// A loaded file at 1000 Hz (so milliseconds are samples) holding the given samples.
template <class Contents, class T>
WaveFile fileOf(const std::vector<T>& samples) {
    WaveFileHeader header;
    header.wave.sampleRate = 1000;
    header.sampleCount = static_cast<SampleCount>(samples.size());
    return WaveFile(header, Contents{arrayOf(samples)});
}

/// Loaded audio that is not a WaveFile, so segmentation goes through belowThreshold per sample.
class Forwarding final : public AudioData {
public:
    explicit Forwarding(const WaveFile& file) : file_(file) {}
    SampleCount numberOfSamplesIn() const override { return file_.numberOfSamplesIn(); }
    SampleCount sampleRateOf() const override { return file_.sampleRateOf(); }
    AudioSampleType sampleTypeOf() const override { return file_.sampleTypeOf(); }
    void fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                  SampleRunConsumer consumer) const override {
        file_.fillWith(offset, segment, tag, consumer);
    }
    float dBFSAt(SampleCount i) const override { return file_.dBFSAt(i); }
    bool belowThreshold(float threshold, SampleCount i) const override { return file_.belowThreshold(threshold, i); }

private:
    const WaveFile& file_;
};

// Each sample type: samples just inside and just outside -60 dB on both sides of silence. The direct
// scan of the typed samples and the scan through belowThreshold agree, and give the expected cut.
TEST(Segmentation, WaveFilesOfEverySampleType) {
    // Pattern: S L S S L L S S S L (S silent at -60 dB, L loud), 2 ms allowed inside a clip.
    const Segments expected{ReferenceGap{0, 1, 1}, Clip{1, 5}, ReferenceGap{6, 3, 3}, Clip{9, 1},
                            InsertedGap{0}};
    const std::vector<WaveFile> files{
        fileOf<wave::OfWord8>(std::vector<std::uint8_t>{128, 129, 128, 128, 127, 200, 128, 128, 128, 0}),
        fileOf<wave::OfInt16>(std::vector<std::int16_t>{0, 33, -32, 32, -33, 900, 1, -1, 0, -32768}),
        fileOf<wave::OfInt24>(std::vector<Int24>{Int24{0}, Int24{8389}, Int24{-8388}, Int24{8388}, Int24{-8389},
                                                 Int24{9000}, Int24{3}, Int24{-3}, Int24{0}, Int24{-8388608}}),
        fileOf<wave::OfInt32>(std::vector<std::int32_t>{0, 2147484, -2147483, 2147483, -2147484, 99999999, 5, -5, 0,
                                                        -2147483647 - 1}),
        fileOf<wave::OfFloat>(std::vector<float>{0.0f, 0.0011f, -0.0009f, 0.0009f, -0.0011f, 0.5f, 0.0f, -0.0f,
                                                 0.0001f, -1.0f}),
    };
    for (const WaveFile& file : files) {
        SCOPED_TRACE(testing::Message() << file.sampleTypeOf());
        std::vector<float> reports;
        const Segments direct = segmentWaveFile(file, -60.0f, 2, [&](float f) { reports.push_back(f); });
        EXPECT_EQ(direct, expected);
        EXPECT_EQ(reports.size(), 10u);
        const Forwarding forwarding(file);
        EXPECT_EQ(segmentAudio(forwarding, -60.0f, 2, [](float) {}), expected);
        EXPECT_EQ(segmentAudio(static_cast<const AudioData&>(file), -60.0f, 2, [](float) {}), expected);
    }
}

TEST(Segmentation, SettingsChangeTheCut) {
    const WaveFile file = fileOf<wave::OfInt16>(std::vector<std::int16_t>{500, 10, 10, 10, 500, 200, 200});
    // At -60 dB (limit 32) the 10s are silent and 200 is loud; at -40 dB (limit 327) 200 is silent too.
    EXPECT_EQ(segmentWaveFile(file, -60.0f, 2, [](float) {}),
              (Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 3, 3}, Clip{4, 3}, InsertedGap{0}}));
    EXPECT_EQ(segmentWaveFile(file, -60.0f, 3, [](float) {}), (Segments{InsertedGap{0}, Clip{0, 7}, InsertedGap{0}}));
    EXPECT_EQ(segmentWaveFile(file, -40.0f, 2, [](float) {}),
              (Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 3, 3}, Clip{4, 1}, ReferenceGap{5, 2, 2}}));
    const WaveFile empty = fileOf<wave::OfInt16>(std::vector<std::int16_t>{});
    int reports = 0;
    EXPECT_EQ(segmentWaveFile(empty, -60.0f, 50, [&](float) { ++reports; }), Segments{InsertedGap{0}});
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace tavren::audio
