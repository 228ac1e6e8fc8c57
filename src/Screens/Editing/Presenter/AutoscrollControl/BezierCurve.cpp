#include "Screens/Editing/Presenter/AutoscrollControl/BezierCurve.hpp"

#include <cmath>
#include <ostream>

#include "Primitive/Saturating.hpp"

namespace tavren::screens::editing::presenter::autoscrollcontrol {
namespace {
// One coordinate: the four weighted control-point values, each rounded on its own, summed as integers.
std::int64_t weightedSum(const std::array<std::int64_t, 4>& values, const std::array<float, 4>& weights) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Rounded in single precision, ties to even (the default rounding mode).
        const float term = std::nearbyint(static_cast<float>(values[i]) * weights[i]);
        sum = primitive::saturatingAdd(sum, primitive::saturatingToInt64(term));
    }
    return sum;
}
}  // namespace

Coordinates BezierCurve::operator()(float t) const {
    // Single precision throughout, each product in exactly this order: the results are compared bit for bit.
    const float u = 1.0f - t;
    const std::array<float, 4> weights{(u * u) * u, (t * 3.0f) * (u * u), ((t * t) * 3.0f) * u, (t * t) * t};
    return Coordinates{weightedSum({points_[0].x, points_[1].x, points_[2].x, points_[3].x}, weights),
                       weightedSum({points_[0].y, points_[1].y, points_[2].y, points_[3].y}, weights)};
}

BezierCurve makeBezier(const BezierConfig& config) {
    const std::int64_t startX = startPositionOf(config);
    const std::int64_t endX = startX + samplesPerSecondOf(config) * durationInSecondsOf(config);
    // Half the extent rounded toward minus infinity (>> on a signed value is arithmetic).
    const std::int64_t midX = startX + ((endX - startX) >> 1);
    const std::int64_t endY = endX + endOffsetOf(config);
    const std::int64_t approachY = bezierModeOf(config) == BezierMode::ToMeet ? endY : endY - (endX - midX);
    return BezierCurve({Coordinates{startX, startViewOf(config)}, Coordinates{midX, startViewOf(config)},
                        Coordinates{midX, approachY}, Coordinates{endX, endY}});
}

std::ostream& operator<<(std::ostream& out, BezierMode mode) {
    switch (mode) {
        case BezierMode::ToMeet: return out << "ToMeet";
        case BezierMode::ToMatch: return out << "ToMatch";
    }
    return out << "BezierMode(" << static_cast<int>(mode) << ')';
}

std::ostream& operator<<(std::ostream& out, const BezierCurve& curve) {
    const auto& p = curve.controlPointsOf();
    return out << "BezierCurve{" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << '}';
}
}  // namespace tavren::screens::editing::presenter::autoscrollcontrol
