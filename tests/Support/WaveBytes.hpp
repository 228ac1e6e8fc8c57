#pragma once
// WAVE files built byte by byte: chunks, format bodies, RIFF and RF64 framing, the canonical mono
// file, and sample patterns to fill them with.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Support/Bytes.hpp"

namespace tavren::testing {
/// Appends a four-character chunk or form tag.
void putTag(Bytes& out, const char* tag);
/// The parts one after another.
[[nodiscard]] Bytes concat(std::initializer_list<Bytes> parts);
/// A chunk: tag, 32-bit size (the body's unless given), body, pad byte after an odd body.
[[nodiscard]] Bytes chunk(const char* tag, const Bytes& body, std::int64_t declaredSize = -1);
/// A plain format chunk body: code 1 (PCM) or 3 (float).
[[nodiscard]] Bytes fmtBody(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
/// An extensible format chunk body with a sub-format code (1 PCM, 3 float) and a channel mask.
[[nodiscard]] Bytes extensibleFmtBody(std::uint16_t subCode, std::uint16_t channels, std::uint32_t rate,
                                      std::uint16_t bits, std::uint32_t mask);
/// Four bytes holding v.
[[nodiscard]] Bytes u32Body(std::uint32_t v);
/// "RIFF", the size of what follows, "WAVE", then the chunks.
[[nodiscard]] Bytes riff(const Bytes& chunks);
/// An RF64 file: ds64 with the given data size and sample count, then the chunks.
[[nodiscard]] Bytes rf64(std::uint64_t dataSize, std::uint64_t sampleCount, const Bytes& chunks);
/// The canonical 44-byte-header mono file of `bits`-bit PCM (or 32-bit float with a fact chunk) and these bytes.
[[nodiscard]] Bytes monoFile(std::uint16_t bits, const Bytes& data, bool isFloat = false, std::uint32_t rate = 44100);
/// The canonical 44-byte-header PCM file of `channels` channels holding these samples, `bytesPerSample`
/// each (1 = unsigned 8-bit, 2 = 16-bit, nothing else), little-endian.
[[nodiscard]] Bytes pcmWave(std::uint32_t rate, int bytesPerSample, const std::vector<std::int32_t>& samples,
                            std::uint16_t channels = 1);
/// `count` random bytes, the same for the same seed.
[[nodiscard]] Bytes noise(std::size_t count, unsigned seed = 7);
/// n 16-bit sample values that follow the index, so any shift shows.
[[nodiscard]] std::vector<std::int32_t> rampSamples(std::size_t n);
}  // namespace tavren::testing
