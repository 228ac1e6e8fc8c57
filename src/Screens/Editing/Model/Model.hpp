#pragma once
// The loaded file, the current segments and the cursors, with the model's cursor and view operations.
#include <cstdint>
#include <optional>

namespace tavren::screens::editing::model {

/// Samples: a count or a position.
using SampleCount = std::int64_t;

/// What a zoom does to the main view: the new span and how far the view start moves.
struct ZoomChange {
    SampleCount span = 0;
    SampleCount shift = 0;
    friend bool operator==(const ZoomChange&, const ZoomChange&) = default;
};

/// The zoom's arithmetic in single precision, for a view starting at position `viewStart` with `span`
/// samples over audio of `total` samples; empty when the zoom would leave 100 samples or fewer in view.
[[nodiscard]] std::optional<ZoomChange> planZoom(float anchor, float factor, SampleCount viewStart, SampleCount span,
                                                 SampleCount total);

/// A single-precision value rounded to the nearest integer, ties to even; NaN gives 0 and values beyond
/// the 64-bit range saturate.
[[nodiscard]] SampleCount rintToCount(float value);

}  // namespace tavren::screens::editing::model
