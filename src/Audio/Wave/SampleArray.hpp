#pragma once
// An immutable array shared by every copy: a loaded file's samples, and the bytes of a file kept as they are.
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include "Audio/Segment.hpp"

namespace tavren::audio::wave {
/// One contiguous, immutable array of samples, shared by every copy.
template <typename T>
class SampleArray {
public:
    /// The empty array.
    SampleArray() = default;
    /// Takes over `count` samples.
    SampleArray(std::shared_ptr<T[]> data, SampleCount count) : data_(std::move(data)), size_(count) {}
    [[nodiscard]] std::span<const T> span() const { return {data_.get(), static_cast<std::size_t>(size_)}; }
    [[nodiscard]] SampleCount size() const { return size_; }
    friend bool operator==(const SampleArray& a, const SampleArray& b) {
        const auto x = a.span(), y = b.span();
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size_bytes()) == 0);
    }

private:
    std::shared_ptr<T[]> data_;
    SampleCount size_ = 0;
};
}  // namespace tavren::audio::wave
