#pragma once
// Read-only access to loaded audio, as the segmentation, the waveform builder, the playback callback
// and the editing model see it. Implemented by the WAVE file, the loaded audio file and the editing state.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>

#include "Audio/AudioSample.hpp"
#include "Audio/Segment.hpp"

namespace tavren::audio {
/// The element type of a buffer that samples are rendered into. 24-bit audio renders as floats.
enum class ContentType { Word8Content, Int16Content, Int32Content, FloatContent };
/// The name of the tag, e.g. "FloatContent".
std::ostream& operator<<(std::ostream& out, ContentType tag);

/// The element type that a tag names.
template <ContentType tag>
struct ContentElement;
template <> struct ContentElement<ContentType::Word8Content> { using type = std::uint8_t; };
template <> struct ContentElement<ContentType::Int16Content> { using type = std::int16_t; };
template <> struct ContentElement<ContentType::Int32Content> { using type = std::int32_t; };
template <> struct ContentElement<ContentType::FloatContent> { using type = float; };

/// Bytes of one element of the tag's type.
[[nodiscard]] std::size_t bytesPerSample(ContentType content);

/// The tag that names element type T (std::uint8_t, std::int16_t, std::int32_t or float).
template <typename T>
inline constexpr ContentType contentTypeFor = std::is_same_v<T, std::uint8_t>   ? ContentType::Word8Content
                                              : std::is_same_v<T, std::int16_t> ? ContentType::Int16Content
                                              : std::is_same_v<T, std::int32_t> ? ContentType::Int32Content
                                                                                : ContentType::FloatContent;

/// One segment's samples, rendered as the tag asked: a read-only contiguous run of exactly that element type.
/// It is valid only during the consumer's call.
using SampleRun = std::variant<std::span<const std::uint8_t>, std::span<const std::int16_t>,
                               std::span<const std::int32_t>, std::span<const float>>;

/// A non-owning reference to the caller's consumer of one sample run; it must outlive the call it is passed to
/// (a lambda written in the call's argument list does). Copying it copies the reference; it never allocates.
class SampleRunConsumer {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, SampleRunConsumer> &&
                 std::is_invocable_v<F&, const SampleRun&>)
    SampleRunConsumer(F&& consumer)  // NOLINT: implicit, so a lambda can be passed directly
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(consumer)))),
          call_([](void* object, const SampleRun& run) { (*static_cast<std::remove_reference_t<F>*>(object))(run); }) {}
    void operator()(const SampleRun& run) const { call_(object_, run); }

private:
    void* object_;
    void (*call_)(void*, const SampleRun&);
};

/// Loaded audio, one channel, immutable: every operation may run on any thread at the same time.
class AudioData {
public:
    virtual ~AudioData() = default;
    /// Number of samples.
    [[nodiscard]] virtual SampleCount numberOfSamplesIn() const = 0;
    /// Samples per second (the file's unsigned 32-bit rate, widened).
    [[nodiscard]] virtual SampleCount sampleRateOf() const = 0;
    /// The sample format of the loaded samples.
    [[nodiscard]] virtual AudioSampleType sampleTypeOf() const = 0;
    /// Renders `segment` as elements of `tag`'s type and calls `consumer` exactly once with them, when (sample
    /// type, tag) is (Word8, Word8Content), (Int16, Int16Content), (Int32, Int32Content), (Float, FloatContent) or
    /// (Int24, FloatContent); for any other pair it does nothing. `offset`: where the segment's samples begin in
    /// the caller's buffer (unused by the implementations: the consumer writes at that place itself).
    /// File-backed samples outside the loaded ones are a broken invariant (InvalidSlice).
    virtual void fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                          SampleRunConsumer consumer) const = 0;
    /// Writes the samples that fillWith hands its consumer for `segment` into `destination`, which must
    /// hold exactly lengthOf(segment) elements of `tag`'s type (InvariantFailure otherwise); for a pair
    /// that fillWith does not serve it writes nothing.
    void renderInto(const Segment& segment, ContentType tag, std::span<std::byte> destination) const;
    /// Signed level in dB below full scale of sample `i` (IndexOutOfBounds outside the samples).
    [[nodiscard]] virtual float dBFSAt(SampleCount i) const = 0;
    /// True when sample `i` lies within the sample value of `threshold` (dB, negative) on either side of
    /// silence, both ends included (IndexOutOfBounds outside the samples).
    [[nodiscard]] virtual bool belowThreshold(float threshold, SampleCount i) const = 0;

protected:
    /// renderInto, the destination checked. This one copies fillWith's run; audio whose fillWith builds
    /// runs (silence, converted samples) writes them in place instead, so that rendering allocates nothing.
    virtual void renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const;
};

// The operations in their usual argument order.
[[nodiscard]] inline SampleCount numberOfSamplesIn(const AudioData& audio) { return audio.numberOfSamplesIn(); }
[[nodiscard]] inline SampleCount sampleRateOf(const AudioData& audio) { return audio.sampleRateOf(); }
[[nodiscard]] inline AudioSampleType sampleTypeOf(const AudioData& audio) { return audio.sampleTypeOf(); }
inline void fillWith(SampleCount offset, const AudioData& audio, const Segment& segment, ContentType tag,
                     SampleRunConsumer consumer) {
    audio.fillWith(offset, segment, tag, consumer);
}
inline void renderInto(const AudioData& audio, const Segment& segment, ContentType tag,
                       std::span<std::byte> destination) {
    audio.renderInto(segment, tag, destination);
}
[[nodiscard]] inline float dBFSAt(SampleCount i, const AudioData& audio) { return audio.dBFSAt(i); }
[[nodiscard]] inline bool belowThreshold(const AudioData& audio, float threshold, SampleCount i) {
    return audio.belowThreshold(threshold, i);
}

/// Typed form of fillWith: the tag comes from the element type T, and `consumer` takes std::span<const T>.
template <typename T, typename F>
void fillWithRun(SampleCount offset, const AudioData& audio, const Segment& segment, F&& consumer) {
    auto typed = [&consumer](const SampleRun& run) { consumer(std::get<std::span<const T>>(run)); };
    audio.fillWith(offset, segment, contentTypeFor<T>, typed);
}
}  // namespace tavren::audio
