#pragma once
// Reading a long run of samples as pieces on a few threads at once, with progress reported and cancellation taken on
// the calling thread.
#include <cstdint>
#include <functional>
#include <vector>

#include "Audio/Segment.hpp"

namespace tavren::audio::wave {
/// Stores samples `from` to `to` - 1 in place. `scratch` is the reading thread's own buffer, kept between its pieces.
/// Called on several threads at once, for different pieces.
using PieceRead = std::function<void(SampleCount from, SampleCount to, std::vector<std::uint8_t>& scratch)>;

/// Reads samples 0 to `total` - 1 cut into pieces of `pieceSize` samples (the last one shorter where needed), on this
/// thread and up to `readers` - 1 helper threads (never more threads than pieces; fewer when the system has none to
/// spare), which take the pieces in order, each the next one nobody has taken. After every piece it reads itself,
/// and while it waits whenever a helper finishes one, this thread calls `stored` with the number of samples stored
/// so far (never decreasing, at times repeated; `total` last when every piece is read). A failure of `stored` (a
/// cancelled operation's reporter throws) or of a piece stops the reading: the helpers take no further piece, and the
/// failure leaves once each has finished the piece it holds and is joined. When several pieces fail, the earliest
/// one's failure leaves.
void readInPieces(SampleCount total, SampleCount pieceSize, unsigned readers, const PieceRead& readPiece,
                  const std::function<void(SampleCount stored)>& stored);
}  // namespace tavren::audio::wave
