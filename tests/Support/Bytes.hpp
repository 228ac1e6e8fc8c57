#pragma once
// Bytes of test files: built little-endian, written to disk and read back, as bytes or as text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavren::testing {
using Bytes = std::vector<std::uint8_t>;

/// Appends the low `bytes` bytes of `value`, least significant first.
void putLE(Bytes& out, std::uint64_t value, int bytes);
/// Writes the file anew; throws std::runtime_error when it cannot.
void writeBytes(const std::string& path, const Bytes& bytes);
/// The file's bytes, or nothing when it cannot be read.
[[nodiscard]] std::optional<Bytes> readBytes(const std::string& path);
/// The file's text; empty when it cannot be read.
[[nodiscard]] std::string readText(const std::string& path);
}  // namespace tavren::testing
