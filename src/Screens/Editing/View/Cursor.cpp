/*
 * Picks a cursor's colour from its variant kind and state, then draws the cursor as a vertical
 * line at the column the waveform view model gives its sample. The colour lookup visits the
 * variant and switches on the state enum. A state matching no enumerator ends in an
 * InvariantFailure rather than a colour, so render then draws nothing for that cursor.
 */
#include "Screens/Editing/View/Cursor.hpp"

#include <ostream>

#include "Graphics/Draw.hpp"
#include "Overloaded.hpp"

namespace tavren::screens::editing::view {
primitive::Color cursorColorOf(const config::Style& style, const CursorViewKind& kind) {
    return std::visit(
        Overloaded{[&](const MarkingCursor&) { return markingCursorColorOf(style); },
                   [&](const PlaybackCursor& p) {
                       // Each enumerator returns, so the throw after the switch is reached only by
                       // a state value that matches none of them.
                       switch (p.state) {
                           case PlaybackCursorViewState::PlaybackCursorIdle: return idlePlaybackCursorColorOf(style);
                           case PlaybackCursorViewState::PlaybackCursorActive:
                               return activePlaybackCursorColorOf(style);
                       }
                       throw InvariantFailure("playback cursor state out of range");
                   },
                   [&](const PrecisionCursor& p) {
                       // As with the playback cursor, the throw below the switch is reached only
                       // by a state outside the three enumerators.
                       switch (p.state) {
                           case PrecisionCursorViewState::PrecisionCursorActivating:
                               return activatingPrecisionCursorColorOf(style);
                           case PrecisionCursorViewState::PrecisionCursorIdle: return idlePrecisionCursorColorOf(style);
                           case PrecisionCursorViewState::PrecisionCursorModifying:
                               return modifyingPrecisionCursorColorOf(style);
                       }
                       throw InvariantFailure("precision cursor state out of range");
                   }},
        kind);
}

void render(const graphics::RenderContext& context, const Cursor& cursor, const primitive::Rectangle& bounds) {
    graphics::Canvas& canvas = context.canvas;
    const bool highDensity = canvas.highDensity();
    const primitive::Color color = cursorColorOf(context.style, cursor.kind);
    const std::int64_t offset =
        waveform::sampleToPixelOffset(highDensity, cursor.position, cursor.viewModel).value_or(0);
    const std::int64_t x = bounds.coordinates.x + offset;
    const std::int64_t top = bounds.coordinates.y;
    // The end row is top plus height, one row past the last row inside the bounds.
    const std::int64_t bottom = top + bounds.dimensions.height;
    graphics::draw(canvas, color, primitive::Line{{x, top}, {x, bottom}});
    // A stroke one window pixel wide: the position's renderer column and the one to its right.
    if (highDensity) canvas.drawLine({{x + 1, top}, {x + 1, bottom}});
}

// Debug form naming the variant alternative; MarkingCursor has no state, so only the other two
// print one.
std::ostream& operator<<(std::ostream& out, const CursorViewKind& kind) {
    std::visit(Overloaded{[&](const MarkingCursor&) { out << "MarkingCursor"; },
                          [&](const PlaybackCursor& p) {
                              // The state is printed as its underlying number, e.g.
                              // PlaybackCursorActive as 1 and PlaybackCursorIdle as 0.
                              out << "PlaybackCursor " << static_cast<int>(p.state);
                          },
                          [&](const PrecisionCursor& p) {
                              out << "PrecisionCursor " << static_cast<int>(p.state);
                          }},
               kind);
    return out;
}
}  // namespace tavren::screens::editing::view
