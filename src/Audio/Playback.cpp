/*
 * Derives what the playback device is opened with and what the callback writes. It takes the
 * clamped buffer length, the device format asked for each sample type, and the buffer content for
 * the format SDL actually obtained. It also copies a rendered buffer into SDL's stream, padding
 * with the silence byte of that content.
 */
#include "Audio/Playback.hpp"

#include <algorithm>

namespace tavren::audio {

std::int64_t playbackBufferLength(std::int64_t setting) {
    // A setting of 0 or less gives 1; 40000 gives 32768.
    return std::clamp<std::int64_t>(setting, 1, maxPlaybackBufferLength);
}

std::uint16_t deviceFormatFor(AudioSampleType sampleType) {
    switch (sampleType) {
    case AudioSampleType::Word8: return deviceformat::u8;
    case AudioSampleType::Int16: return deviceformat::s16lsb;
    // 24-bit samples are asked for as 32-bit float, the same format as Float files.
    case AudioSampleType::Int24: return deviceformat::f32lsb;
    case AudioSampleType::Int32: return deviceformat::s32lsb;
    case AudioSampleType::Float: return deviceformat::f32lsb;
    }
    // Reached only for a value outside the enumerators.
    throw InvariantFailure("unknown sample type");
}

std::optional<ContentType> contentTypeForDevice(AudioSampleType sampleType, std::uint16_t actualFormat) {
    // A device that obtained a format other than the one asked for pairs with no content, so fill
    // leaves the stream untouched.
    if (actualFormat != deviceFormatFor(sampleType)) return std::nullopt;
    switch (sampleType) {
    case AudioSampleType::Word8: return ContentType::Word8Content;
    case AudioSampleType::Int16: return ContentType::Int16Content;
    case AudioSampleType::Int32: return ContentType::Int32Content;
    case AudioSampleType::Int24:
    case AudioSampleType::Float: return ContentType::FloatContent;
    }
    return std::nullopt;
}

std::byte silenceByte(ContentType content) {
    return content == ContentType::Word8Content ? std::byte{0x80} : std::byte{0};
}

void copyToStream(std::span<const std::byte> buffer, std::span<std::byte> stream, std::byte silence) {
    // A stream shorter than the buffer takes only its first bytes; a longer one gets silence after
    // the copied ones.
    const std::size_t copied = std::min(buffer.size(), stream.size());
    // Skipped when nothing is copied, since an empty span's data() may be null, which memcpy must
    // not be given.
    if (copied > 0) std::memcpy(stream.data(), buffer.data(), copied);
    std::fill(stream.begin() + static_cast<std::ptrdiff_t>(copied), stream.end(), silence);
}

}  // namespace tavren::audio
