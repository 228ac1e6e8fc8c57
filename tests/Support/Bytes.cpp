/*
 * Builds little-endian byte sequences and reads or writes whole files for test fixtures.
 */
#include "Support/Bytes.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavren::testing {
void putLE(Bytes& out, std::uint64_t value, int bytes) {
    // For example, a value of 0x0102 with 3 bytes appends 02 01 00.
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

std::optional<Bytes> readBytes(const std::string& path) {
    // Opening at the end lets tellg give the file size, and seekg then returns to the start before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return std::nullopt;
    return bytes;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no characters, so the result is an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace tavren::testing
