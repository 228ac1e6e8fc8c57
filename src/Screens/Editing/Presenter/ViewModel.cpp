/*
 * Prints waveform kinds, precision-cursor modes and view-model records. A record shows the name of
 * its alternative, then either a summary of its columns or the cursor's mode.
 */
#include "Screens/Editing/Presenter/ViewModel.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// Summarises rather than lists the columns. Extremes show only their column count and span, and
// samples their start, span and width, so one record stays one short line.
std::ostream& showColumns(std::ostream& out, const view::waveform::WaveformColumns& columns) {
    std::visit(Overloaded{
                   [&](const view::waveform::Extremes& e) {
                       out << "Extremes{" << e.columnRanges.size() << " columns, span " << e.span << '}';
                   },
                   [&](const view::waveform::Samples& s) {
                       out << "Samples{start " << s.start << ", span " << s.span << ", width " << s.width << '}';
                   },
               },
               columns);
    return out;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, WaveformKind kind) {
    switch (kind) {
        case WaveformKind::Dynamic: return out << "Dynamic";
        case WaveformKind::Full: return out << "Full";
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer. It
    // prints the number, as in WaveformKind(7).
    return out << "WaveformKind(" << static_cast<int>(kind) << ')';
}

std::ostream& operator<<(std::ostream& out, PrecisionCursorMode mode) {
    switch (mode) {
        case PrecisionCursorMode::PrecisionCursorActivating: return out << "PrecisionCursorActivating";
        case PrecisionCursorMode::PrecisionCursorIdle: return out << "PrecisionCursorIdle";
        case PrecisionCursorMode::PrecisionCursorModifying: return out << "PrecisionCursorModifying";
        case PrecisionCursorMode::PrecisionCursorNone: return out << "PrecisionCursorNone";
    }
    // Same fallback as for WaveformKind: an unnamed value prints as PrecisionCursorMode(n).
    return out << "PrecisionCursorMode(" << static_cast<int>(mode) << ')';
}

std::ostream& operator<<(std::ostream& out, const ViewModelRecord& record) {
    // The alternative's name comes before its content, as in FullWaveform Extremes{640 columns,
    // span 48000}.
    std::visit(Overloaded{
                   [&](const ViewModelRecord::DynamicWaveform& r) { showColumns(out << "DynamicWaveform ", r.columns); },
                   [&](const ViewModelRecord::FullWaveform& r) { showColumns(out << "FullWaveform ", r.columns); },
                   [&](const ViewModelRecord::PrecisionCursorState& r) { out << "PrecisionCursorState " << r.mode; },
               },
               record.value);
    return out;
}
}  // namespace tavren::screens::editing::presenter
