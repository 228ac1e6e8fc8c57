/*
 * Assembles WAVE bytes for tests from small pieces. Tags and little-endian fields go into chunks,
 * chunks are joined with concat, and riff or rf64 wraps them in the outer header. monoFile and
 * pcmWave put these together into whole files, while noise and rampSamples give data that is the
 * same on every run.
 */
#include "Support/WaveBytes.hpp"

#include <iterator>
#include <random>

namespace tavren::testing {
void putTag(Bytes& out, const char* tag) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(tag[k]));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes chunk(const char* tag, const Bytes& body, std::int64_t declaredSize) {
    Bytes out;
    putTag(out, tag);
    // A negative declaredSize means the body's real size; any other value lets a test declare a
    // size that disagrees with the body.
    putLE(out, declaredSize < 0 ? body.size() : static_cast<std::uint64_t>(declaredSize), 4);
    out.insert(out.end(), body.begin(), body.end());
    // The pad byte is not counted in the size: a 3-byte body declares 3 and takes 4 bytes after
    // the header.
    if (body.size() % 2 != 0) out.push_back(0);
    return out;
}

Bytes fmtBody(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes b;
    // Bytes per sample, rounded up, times channels: 2 channels of 12 bits give 2 * 2 = 4; the byte
    // rate is rate * align.
    const std::uint32_t align = channels * ((bits + 7u) / 8u);
    putLE(b, code, 2);
    putLE(b, channels, 2);
    putLE(b, rate, 4);
    putLE(b, rate * align, 4);
    putLE(b, align, 2);
    putLE(b, bits, 2);
    return b;
}

Bytes extensibleFmtBody(std::uint16_t subCode, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        std::uint32_t mask) {
    Bytes b = fmtBody(0xFFFE, channels, rate, bits);
    // 22 is the length of what follows: bits 2, mask 4, sub-code 2 and the 14 tail bytes.
    putLE(b, 22, 2);
    putLE(b, bits, 2);
    putLE(b, mask, 4);
    putLE(b, subCode, 2);
    const std::uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), std::begin(tail), std::end(tail));
    return b;
}

Bytes u32Body(std::uint32_t v) {
    Bytes b;
    putLE(b, v, 4);
    return b;
}

Bytes riff(const Bytes& chunks) {
    Bytes out;
    putTag(out, "RIFF");
    // Counts "WAVE" and the chunks, not the 8 bytes of the RIFF tag and size.
    putLE(out, chunks.size() + 4, 4);
    putTag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes rf64(std::uint64_t dataSize, std::uint64_t sampleCount, const Bytes& chunks) {
    Bytes ds64;
    putLE(ds64, 0, 8);
    putLE(ds64, dataSize, 8);
    putLE(ds64, sampleCount, 8);
    putLE(ds64, 0, 4);
    Bytes out;
    putTag(out, "RF64");
    // The 32-bit size is all ones; the ds64 body holds the sizes instead.
    putLE(out, 0xFFFFFFFF, 4);
    putTag(out, "WAVE");
    const Bytes d = chunk("ds64", ds64);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes monoFile(std::uint16_t bits, const Bytes& data, bool isFloat, std::uint32_t rate) {
    if (isFloat) {
        return riff(concat({chunk("fmt ", fmtBody(3, 1, rate, bits)),
                            chunk("fact", u32Body(static_cast<std::uint32_t>(data.size() / 4))), chunk("data", data)}));
    }
    return riff(concat({chunk("fmt ", fmtBody(1, 1, rate, bits)), chunk("data", data)}));
}

Bytes pcmWave(std::uint32_t rate, int bytesPerSample, const std::vector<std::int32_t>& samples,
              std::uint16_t channels) {
    Bytes data;
    data.reserve(samples.size() * static_cast<std::size_t>(bytesPerSample));
    for (const auto s : samples) putLE(data, static_cast<std::uint32_t>(s), bytesPerSample);
    const auto bits = static_cast<std::uint16_t>(8 * bytesPerSample);
    return riff(concat({chunk("fmt ", fmtBody(1, channels, rate, bits)), chunk("data", data)}));
}

Bytes noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes out(count);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

std::vector<std::int32_t> rampSamples(std::size_t n) {
    std::vector<std::int32_t> samples(n);
    // Fixed stride modulo 65536, shifted into signed 16-bit range: index 0 gives -32768, index 1
    // gives 7919 - 32768 = -24849.
    for (std::size_t i = 0; i < n; ++i) samples[i] = static_cast<std::int32_t>((i * 7919) % 65536) - 32768;
    return samples;
}
}  // namespace tavren::testing
