#include "Audio/AudioSample.hpp"

#include <ostream>

namespace tavren::audio {
std::int64_t floorOfFloat(float p) {
    if (std::isnan(p)) return 0;
    constexpr float limit = 9223372036854775808.0f;  // 2^63
    if (p >= limit) return INT64_MAX;
    if (p < -limit) return INT64_MIN;
    std::int64_t t = static_cast<std::int64_t>(p);  // toward zero
    if (static_cast<float>(t) > p) t -= 1;
    return t;
}

std::ostream& operator<<(std::ostream& out, AudioSampleType type) {
    switch (type) {
        case AudioSampleType::Word8: return out << "Word8";
        case AudioSampleType::Int16: return out << "Int16";
        case AudioSampleType::Int24: return out << "Int24";
        case AudioSampleType::Int32: return out << "Int32";
        case AudioSampleType::Float: return out << "Float";
    }
    return out << "AudioSampleType(" << static_cast<int>(type) << ')';
}
}  // namespace tavren::audio
