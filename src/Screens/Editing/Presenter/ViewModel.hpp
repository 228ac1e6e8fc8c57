#pragma once
// What the editing screen's components hand one another every frame: each waveform's sample-to-column
// mapping, computed once, and the precision cursor's mode.
#include <iosfwd>
#include <variant>

#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter {
/// Which of the two waveforms a component serves: the zoomable detail waveform or the whole audio.
enum class WaveformKind { Dynamic, Full };

/// How the precision cursor is drawn, from the detail waveform's interaction state.
enum class PrecisionCursorMode {
    PrecisionCursorActivating,  ///< left button pressed in precision mode
    PrecisionCursorIdle,        ///< precision mode, no button pressed
    PrecisionCursorModifying,   ///< right button pressed in precision mode
    PrecisionCursorNone,        ///< any other state: nothing drawn
};

/// One record of a frame's view-model exchange; a consumer keeps what it needs and ignores the rest.
struct ViewModelRecord {
    /// The detail waveform's columns.
    struct DynamicWaveform {
        view::waveform::WaveformColumns columns;
        friend bool operator==(const DynamicWaveform&, const DynamicWaveform&) = default;
    };
    /// The full waveform's columns.
    struct FullWaveform {
        view::waveform::WaveformColumns columns;
        friend bool operator==(const FullWaveform&, const FullWaveform&) = default;
    };
    /// The precision cursor's mode.
    struct PrecisionCursorState {
        PrecisionCursorMode mode = PrecisionCursorMode::PrecisionCursorNone;
        friend bool operator==(const PrecisionCursorState&, const PrecisionCursorState&) = default;
    };
    std::variant<DynamicWaveform, FullWaveform, PrecisionCursorState> value;
    friend bool operator==(const ViewModelRecord&, const ViewModelRecord&) = default;
};

/// Readable forms for test failures.
std::ostream& operator<<(std::ostream& out, WaveformKind kind);
std::ostream& operator<<(std::ostream& out, PrecisionCursorMode mode);
std::ostream& operator<<(std::ostream& out, const ViewModelRecord& record);
}  // namespace tavren::screens::editing::presenter
