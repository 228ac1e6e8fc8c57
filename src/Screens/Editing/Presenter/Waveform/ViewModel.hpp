#pragma once
// The one place where a waveform's sample-to-column mapping is computed, once per frame, so that every
// component drawing on or pointing into that waveform maps samples to columns alike.
#include <cstdint>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter::waveform {
/// A waveform is drawn sample by sample below twice this many samples per column, from column ranges
/// at and above it.
inline constexpr std::int64_t columnBlockFactor = 32;

/// Invisible, first of its waveform's layered items so it shares their rectangle: publishes the columns
/// of the span its kind shows (the whole edited audio, or the main view) across that rectangle's width
/// in window units. Needs no room.
class WaveformViewModel : public shared::presenter::Reactable {
public:
    explicit WaveformViewModel(WaveformKind kind) : kind_(kind) {}

    /// Full: samples 0 to the total; dynamic: the main view's start and span.
    void reactWithModel(const Status& status);
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);
    /// The columns as a record of its kind, built anew every frame.
    [[nodiscard]] ViewModelRecord productForViewModel() const;

    [[nodiscard]] const primitive::Rectangle& viewModelBoundsOf() const { return bounds_; }
    [[nodiscard]] WaveformKind viewModelKindOf() const { return kind_; }
    [[nodiscard]] std::int64_t viewModelSpanOf() const { return span_; }
    [[nodiscard]] std::int64_t viewModelStartOf() const { return start_; }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    WaveformKind kind_;
    std::int64_t span_ = 0;
    std::int64_t start_ = 0;
};
}  // namespace tavren::screens::editing::presenter::waveform
