#pragma once
// Byte-built WAVE fixtures for the tests, and a fresh temporary directory per test.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tavren::audio::wave::testing {
using Bytes = std::vector<std::uint8_t>;

inline void putLE(Bytes& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}
inline void putTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

/// A chunk: tag, 32-bit size (the body's unless given), body, pad byte after an odd body.
inline Bytes chunk(const char* tag, const Bytes& body, std::int64_t declaredSize = -1) {
    Bytes out;
    putTag(out, tag);
    putLE(out, declaredSize < 0 ? body.size() : static_cast<std::uint64_t>(declaredSize), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) out.push_back(0);
    return out;
}

/// A plain format chunk body: code 1 (PCM) or 3 (float).
inline Bytes fmtBody(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes b;
    const std::uint32_t align = channels * ((bits + 7u) / 8u);
    putLE(b, code, 2);
    putLE(b, channels, 2);
    putLE(b, rate, 4);
    putLE(b, rate * align, 4);
    putLE(b, align, 2);
    putLE(b, bits, 2);
    return b;
}

/// An extensible format chunk body with a sub-format code (1 PCM, 3 float) and a channel mask.
inline Bytes extensibleFmtBody(std::uint16_t subCode, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                               std::uint32_t mask) {
    Bytes b = fmtBody(0xFFFE, channels, rate, bits);
    putLE(b, 22, 2);
    putLE(b, bits, 2);
    putLE(b, mask, 4);
    putLE(b, subCode, 2);
    const std::uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), std::begin(tail), std::end(tail));
    return b;
}

inline Bytes u32Body(std::uint32_t v) {
    Bytes b;
    putLE(b, v, 4);
    return b;
}

/// "RIFF", the size of what follows, "WAVE", then the chunks.
inline Bytes riff(const Bytes& chunks) {
    Bytes out;
    putTag(out, "RIFF");
    putLE(out, chunks.size() + 4, 4);
    putTag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

/// An RF64 file: ds64 with the given data size and sample count, then the chunks.
inline Bytes rf64(std::uint64_t dataSize, std::uint64_t sampleCount, const Bytes& chunks) {
    Bytes ds64;
    putLE(ds64, 0, 8);
    putLE(ds64, dataSize, 8);
    putLE(ds64, sampleCount, 8);
    putLE(ds64, 0, 4);
    Bytes out;
    putTag(out, "RF64");
    putLE(out, 0xFFFFFFFF, 4);
    putTag(out, "WAVE");
    const Bytes d = chunk("ds64", ds64);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

/// The canonical 44-byte-header mono file of `bits`-bit PCM (or 32-bit float with a fact chunk) and these bytes.
inline Bytes monoFile(std::uint16_t bits, const Bytes& data, bool isFloat = false, std::uint32_t rate = 44100) {
    if (isFloat) {
        return riff(concat({chunk("fmt ", fmtBody(3, 1, rate, bits)),
                            chunk("fact", u32Body(static_cast<std::uint32_t>(data.size() / 4))), chunk("data", data)}));
    }
    return riff(concat({chunk("fmt ", fmtBody(1, 1, rate, bits)), chunk("data", data)}));
}

inline Bytes noise(std::size_t count, unsigned seed = 7) {
    std::mt19937 random(seed);
    Bytes out(count);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavren-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }
    /// Writes `bytes` to a new file in the directory and returns its path.
    [[nodiscard]] std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string path = file(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace tavren::audio::wave::testing
