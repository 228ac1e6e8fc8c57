#pragma once
// The status-bar item that tells whether the edited audio is saved, being saved, unsaved, or failed
// to save.
#include <iosfwd>
#include <variant>

#include "Graphics/Renderable.hpp"
#include "Graphics/TextureRows.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
/// The last save failed.
struct SaveErrored {
    friend bool operator==(const SaveErrored&, const SaveErrored&) = default;
};
/// Nothing is left unsaved.
struct Saved {
    friend bool operator==(const Saved&, const Saved&) = default;
};
/// A save is running; `fraction` of it is done (0 when it starts, 1 when complete).
struct Saving {
    float fraction = 0.0F;
    friend bool operator==(const Saving&, const Saving&) = default;
};
/// There are unsaved changes.
struct Unsaved {
    friend bool operator==(const Unsaved&, const Unsaved&) = default;
};
using FileStatus = std::variant<SaveErrored, Saved, Saving, Unsaved>;

/// The value textures of a running save: the whole percent done (the fraction times 100 in single
/// precision, rounded down, not clamped above), '%', a blank and "Saved". A negative fraction, and one
/// whose percent is no finite number, shows 0.
[[nodiscard]] graphics::TEXT saving(float fraction);

/// Draws "File status: " and the value's textures from the bounds' top-left corner.
void render(const graphics::RenderContext& context, const FileStatus& status, const primitive::Rectangle& bounds);
/// The widest row of any value (a running save measured at 10000 %), in window units.
[[nodiscard]] tesk::OptionalSize requiredWidth(const FileStatus& status, const graphics::TextureSizes& sizes);
/// The height of "Saved", in window units.
[[nodiscard]] tesk::OptionalSize requiredHeight(const FileStatus& status, const graphics::TextureSizes& sizes);

std::ostream& operator<<(std::ostream& out, const FileStatus& status);
}  // namespace tavren::screens::editing::view
