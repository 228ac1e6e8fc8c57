#pragma once
// One stretch of the edited audio: file audio (a clip) or silence (a gap). Plain values, copied freely
// between the editing model, the views and the audio thread.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "InvariantFailure.hpp"

namespace tavren::audio {

/// Samples: a count or a position. Signed, so differences never wrap.
using SampleCount = std::int64_t;

/// `length` samples of the loaded file, beginning at file sample `start`.
struct Clip {
    SampleCount start = 0;
    SampleCount length = 0;
    friend bool operator==(const Clip&, const Clip&) = default;
};

/// `length` samples of silence with no file audio behind them.
struct InsertedGap {
    SampleCount length = 0;
    friend bool operator==(const InsertedGap&, const InsertedGap&) = default;
};

/// `length` samples of silence standing for a quiet stretch of the file from file sample `start`;
/// the first `referenceLength` of them are backed by that file audio.
struct ReferenceGap {
    SampleCount start = 0;
    SampleCount length = 0;
    SampleCount referenceLength = 0;
    friend bool operator==(const ReferenceGap&, const ReferenceGap&) = default;
};

/// A stretch of the edited audio; a closed set of alternatives. Equal when the same alternative
/// with equal fields.
using Segment = std::variant<Clip, InsertedGap, ReferenceGap>;

/// `startOf` asked of a segment that has no start (an `InsertedGap`).
class NoMatchInRecordSelector : public InvariantFailure {
public:
    /// field: the accessor asked, e.g. "startOf".
    explicit NoMatchInRecordSelector(const char* field);
};

/// Samples this segment contributes to the edited audio (every alternative has a length). Inline: the
/// walks over a whole recording's segments that every frame makes are mostly this.
[[nodiscard]] inline SampleCount lengthOf(const Segment& segment) {
    return std::visit([](const auto& s) { return s.length; }, segment);
}
/// File sample where a clip or reference gap begins; throws NoMatchInRecordSelector for an InsertedGap.
[[nodiscard]] SampleCount startOf(const Segment& segment);
/// Leading samples of a reference gap that file audio backs.
[[nodiscard]] SampleCount referenceLengthOf(const ReferenceGap& gap);

/// Offset of a cursor placed at the segment's start: absent for an empty segment, else 0.
[[nodiscard]] std::optional<SampleCount> offsetOfFirstSampleIn(const Segment& segment);

/// The segment without its first k samples (0 <= k <= length; not checked). A reference gap whose
/// reference is used up (referenceLength <= k) becomes an InsertedGap.
[[nodiscard]] Segment trimBeginning(SampleCount k, const Segment& segment);
/// The segment without its last k samples (0 <= k <= length; not checked); start and reference
/// length are kept.
[[nodiscard]] Segment trimEnd(SampleCount k, const Segment& segment);
/// (first k samples, rest), or absent unless 0 < k < length: a split never yields an empty part.
[[nodiscard]] std::optional<std::pair<Segment, Segment>> splitSegment(SampleCount k, const Segment& segment);
/// A gap widened (d > 0) or narrowed (d < 0) at its end, never below length 0; a clip unchanged.
[[nodiscard]] Segment expandGap(SampleCount d, const Segment& segment);

/// Readable forms for test failures, e.g. "Clip{start=0, length=4410}".
std::ostream& operator<<(std::ostream& out, const Clip& clip);
std::ostream& operator<<(std::ostream& out, const InsertedGap& gap);
std::ostream& operator<<(std::ostream& out, const ReferenceGap& gap);
std::ostream& operator<<(std::ostream& out, const Segment& segment);

}  // namespace tavren::audio
