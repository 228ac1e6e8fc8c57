#include "Screens/Editing/Model/Model.hpp"

#include <cmath>
#include <limits>

namespace tavren::screens::editing::model {

SampleCount rintToCount(float value) {
    if (std::isnan(value)) return 0;
    const float rounded = std::rint(value);
    // 2^63 is exactly representable; anything at or beyond it would not convert.
    constexpr float limit = 9223372036854775808.0f;
    if (rounded >= limit) return std::numeric_limits<SampleCount>::max();
    if (rounded < -limit) return std::numeric_limits<SampleCount>::min();
    return static_cast<SampleCount>(rounded);
}

std::optional<ZoomChange> planZoom(float anchor, float factor, SampleCount viewStart, SampleCount span,
                                   SampleCount total) {
    const float spanF = static_cast<float>(span);
    if (factor < 1.0f || factor > 1.0f) {
        const SampleCount anchorSample = viewStart + rintToCount(anchor * spanF);
        if (anchorSample > total) anchor = factor < 1.0f ? 0.0f : 1.0f;
    }
    const float before = anchor * factor;
    const float after = (1.0f - anchor) * factor;
    const SampleCount candidate = rintToCount(spanF * (before + after));
    SampleCount newSpan = 0;
    if (candidate > total)
        newSpan = total;
    else if (candidate > 100)
        newSpan = candidate;
    else
        return std::nullopt;
    return ZoomChange{newSpan, rintToCount(spanF * (anchor - before))};
}

}  // namespace tavren::screens::editing::model
