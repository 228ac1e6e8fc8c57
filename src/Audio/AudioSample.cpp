/*
 * Defines the floor-to-integer helper behind each sample type's level-to-sample conversion, and
 * the text printed for an AudioSampleType.
 */
#include "Audio/AudioSample.hpp"

#include <cmath>
#include <ostream>

#include "Primitive/Saturating.hpp"

namespace tavren::audio {
std::int64_t floorOfFloat(float p) { return primitive::saturatingToInt64(std::floor(p)); }

std::ostream& operator<<(std::ostream& out, AudioSampleType type) {
    switch (type) {
        case AudioSampleType::Word8: return out << "Word8";
        case AudioSampleType::Int16: return out << "Int16";
        case AudioSampleType::Int24: return out << "Int24";
        case AudioSampleType::Int32: return out << "Int32";
        case AudioSampleType::Float: return out << "Float";
    }
    // Reached only by a value outside the five named enumerators: a cast 7 prints
    // "AudioSampleType(7)".
    return out << "AudioSampleType(" << static_cast<int>(type) << ')';
}
}  // namespace tavren::audio
