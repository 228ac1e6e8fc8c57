#include "Audio/AudioData.hpp"

#include <ostream>

namespace tavren::audio {
std::ostream& operator<<(std::ostream& out, ContentType tag) {
    switch (tag) {
        case ContentType::Word8Content: return out << "Word8Content";
        case ContentType::Int16Content: return out << "Int16Content";
        case ContentType::Int32Content: return out << "Int32Content";
        case ContentType::FloatContent: return out << "FloatContent";
    }
    return out << "ContentType(" << static_cast<int>(tag) << ')';
}
}  // namespace tavren::audio
