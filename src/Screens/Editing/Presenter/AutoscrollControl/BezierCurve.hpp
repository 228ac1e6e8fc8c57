#pragma once
// The eased trajectory of an autoscroll: a cubic Bezier curve in the plane of playback positions (x) and
// view starts (y), both absolute sample indices, evaluated in single precision with every term rounded on
// its own, so that the same configuration always gives the same samples.
#include <array>
#include <cstdint>
#include <iosfwd>

#include "Primitive/Geometry.hpp"

namespace tavren::screens::editing::presenter::autoscrollcontrol {
using primitive::Coordinates;

/// How the curve arrives at its end point: level (the view comes to rest), or along the line of slope 1
/// through it (the view keeps moving with the playback cursor).
enum class BezierMode { ToMeet, ToMatch };

/// What a curve is made from; every count is in samples except the duration.
struct BezierConfig {
    BezierMode bezierMode = BezierMode::ToMeet;
    /// x of the start point: the playback position when the scroll begins.
    std::int64_t startPosition = 0;
    std::int64_t samplesPerSecond = 0;
    /// The curve's extent along x, in seconds of playback.
    std::int64_t durationInSeconds = 0;
    /// y of the start point: the view's start when the scroll begins.
    std::int64_t startView = 0;
    /// Added to the end point's x to give its y.
    std::int64_t endOffset = 0;
    /// The view span when the scroll begins; the curve does not depend on it.
    std::int64_t spanAtStart = 0;
    friend bool operator==(const BezierConfig&, const BezierConfig&) = default;
};
[[nodiscard]] constexpr BezierMode bezierModeOf(const BezierConfig& c) { return c.bezierMode; }
[[nodiscard]] constexpr std::int64_t startPositionOf(const BezierConfig& c) { return c.startPosition; }
[[nodiscard]] constexpr std::int64_t samplesPerSecondOf(const BezierConfig& c) { return c.samplesPerSecond; }
[[nodiscard]] constexpr std::int64_t durationInSecondsOf(const BezierConfig& c) { return c.durationInSeconds; }
[[nodiscard]] constexpr std::int64_t startViewOf(const BezierConfig& c) { return c.startView; }
[[nodiscard]] constexpr std::int64_t endOffsetOf(const BezierConfig& c) { return c.endOffset; }
[[nodiscard]] constexpr std::int64_t spanAtStartOf(const BezierConfig& c) { return c.spanAtStart; }

/// A curve with its four control points, worked out once; evaluating it only runs the polynomial.
class BezierCurve {
public:
    explicit BezierCurve(const std::array<Coordinates, 4>& controlPoints) : points_(controlPoints) {}
    /// The point at parameter t: 0 gives the first control point and 1 the last, each coordinate as single
    /// precision holds it; other values, outside 0 to 1 too, run through the same polynomial. Each of the
    /// four terms of a coordinate is rounded to the nearest integer (ties to even) before they are summed; a
    /// term or sum beyond the 64-bit range saturates and a term that is not a number counts as 0.
    [[nodiscard]] Coordinates operator()(float t) const;
    [[nodiscard]] const std::array<Coordinates, 4>& controlPointsOf() const { return points_; }
    friend bool operator==(const BezierCurve&, const BezierCurve&) = default;

private:
    std::array<Coordinates, 4> points_;
};

/// The curve of a configuration: from (start position, start view) through two control points at half the
/// extent (rounded toward minus infinity) to (end x, end x + end offset), end x being the start position
/// plus samples per second times the duration.
[[nodiscard]] BezierCurve makeBezier(const BezierConfig& config);

/// Readable forms for test failures.
std::ostream& operator<<(std::ostream& out, BezierMode mode);
std::ostream& operator<<(std::ostream& out, const BezierCurve& curve);
}  // namespace tavren::screens::editing::presenter::autoscrollcontrol
