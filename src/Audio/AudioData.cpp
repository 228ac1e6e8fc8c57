/*
 * Implements the non-virtual parts of AudioData: printing a content tag, the element size of each
 * tag, and renderInto, which checks the destination's size against the segment's length before
 * handing off to the virtual renderChecked. By default, renderChecked copies the one run that
 * fillWith hands its consumer.
 */
#include "Audio/AudioData.hpp"

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

#include "InvariantFailure.hpp"

namespace tavren::audio {
std::ostream& operator<<(std::ostream& out, ContentType tag) {
    switch (tag) {
        case ContentType::Word8Content: return out << "Word8Content";
        case ContentType::Int16Content: return out << "Int16Content";
        case ContentType::Int32Content: return out << "Int32Content";
        case ContentType::FloatContent: return out << "FloatContent";
    }
    // Reached only for a value outside the enumerators, such as a cast integer, which is printed
    // by number.
    return out << "ContentType(" << static_cast<int>(tag) << ')';
}

std::size_t bytesPerSample(ContentType content) {
    switch (content) {
    case ContentType::Word8Content: return 1;
    case ContentType::Int16Content: return 2;
    case ContentType::Int32Content:
    case ContentType::FloatContent: return 4;
    }
    throw InvariantFailure("unknown content type");
}

void AudioData::renderInto(const Segment& segment, ContentType tag, std::span<std::byte> destination) const {
    const SampleCount length = lengthOf(segment);
    // Example: a 100-sample segment with Int16Content needs exactly 200 bytes. A negative length
    // is rejected first, before the cast to size_t could wrap it.
    if (length < 0 || destination.size() != static_cast<std::size_t>(length) * bytesPerSample(tag))
        throw InvariantFailure("renderInto: " + std::to_string(destination.size()) + " bytes for " +
                               std::to_string(length) + " samples");
    renderChecked(segment, tag, destination);
}

void AudioData::renderChecked(const Segment& segment, ContentType tag, std::span<std::byte> destination) const {
    fillWith(0, segment, tag, [destination](const SampleRun& run) {
        std::visit(
            [destination](const auto& samples) {
                // The run must fill the destination exactly. For a pair that fillWith does not
                // serve, the consumer is never called and the destination stays unchanged.
                if (samples.size_bytes() != destination.size())
                    throw InvariantFailure("renderInto: the rendered run differs from the segment's length");
                // Skipped for an empty run, so memcpy is never given the data pointer of an empty
                // span.
                if (!samples.empty()) std::memcpy(destination.data(), samples.data(), samples.size_bytes());
            },
            run);
    });
}
}  // namespace tavren::audio
