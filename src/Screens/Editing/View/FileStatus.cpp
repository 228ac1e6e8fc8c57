/*
 * Builds the file-status item's texture row: the fixed label, the separator, then a value chosen
 * by the status variant. Three values are shared constant rows. A running save's value is spelled
 * from its whole percent through status-bar glyphs. The width asked for is the widest of all four
 * rows, so the item asks for the same room whatever the status or percent.
 */
#include "Screens/Editing/View/FileStatus.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>

#include "Overloaded.hpp"
#include "Screens/Editing/View/StatusBarItem.hpp"

namespace tavren::screens::editing::view {
namespace {
using graphics::TextureKind;

// The value textures of a running save at `percent`: its floor written out exactly, then "% Saved".
graphics::TEXT savingAt(double percent) {
    // Room for the digits of the largest double's floor.
    std::array<char, 320> digits{};
    // Zero, negative, NaN and infinite percents all keep this "0", so the buffer is written only
    // for finite positive values.
    std::string_view text = "0";
    if (std::isfinite(percent) && percent > 0.0) {
        // Fixed format with precision 0 writes the floored value with no decimal point, e.g. 52.99
        // gives "52".
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), std::floor(percent),
                                           std::chars_format::fixed, 0);
        // The written length is the distance from the buffer start to the returned end pointer;
        // the buffer itself is never null-terminated.
        text = std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
    }
    graphics::TEXT value = statusBarGlyphs(text);
    value.push_back(graphics::TextureName::statusBarChar(U'%'));
    value.push_back(graphics::TextureName::statusBarChar(U' '));
    value.push_back(TextureKind::EditScreenStatusBarSaved);
    return value;
}

graphics::TEXT rowOf(const graphics::TEXT& value) {
    return statusBarRow(TextureKind::EditScreenStatusBarFileStatusLabel, value);
}

const graphics::TEXT errored{TextureKind::EditScreenStatusBarSaveErrored};
const graphics::TEXT saved{TextureKind::EditScreenStatusBarSaved};
const graphics::TEXT unsaved{TextureKind::EditScreenStatusBarUnsaved};
}  // namespace

// E.g. 0.5 gives 50.0, shown as "50% Saved"; 1.2 gives "120% Saved", since nothing caps the
// percent.
graphics::TEXT saving(float fraction) {
    // The product is formed in single precision, as the fraction is: 0.53 shows 52.
    const float percent = fraction * 100.0F;
    return savingAt(static_cast<double>(percent));
}

void render(const graphics::RenderContext& context, const FileStatus& status, const primitive::Rectangle& bounds) {
    // The three fixed statuses return copies of the shared constant rows; only Saving builds a new
    // value.
    const graphics::TEXT value = std::visit(Overloaded{[](const SaveErrored&) { return errored; },
                                                       [](const Saved&) { return saved; },
                                                       [](const Saving& s) { return saving(s.fraction); },
                                                       [](const Unsaved&) { return unsaved; }},
                                            status);
    renderStatusBarRow(context.canvas, rowOf(value), bounds);
}

// Every value's row is measured whatever the status passed in, so the layout room stays the same
// as the save progresses.
tesk::OptionalSize requiredWidth(const FileStatus&, const graphics::TextureSizes& sizes) {
    // A running save is measured at five digits of percent (100 times 100 in double precision).
    return widestRow(sizes, {rowOf(errored), rowOf(saved), rowOf(savingAt(100.0 * 100.0)), rowOf(unsaved)});
}

// Only the "Saved" texture is measured, whichever status is shown.
tesk::OptionalSize requiredHeight(const FileStatus&, const graphics::TextureSizes& sizes) {
    return heightOf(sizes, TextureKind::EditScreenStatusBarSaved);
}

std::ostream& operator<<(std::ostream& out, const FileStatus& status) {
    std::visit(Overloaded{[&](const SaveErrored&) { out << "SaveErrored"; }, [&](const Saved&) { out << "Saved"; },
                          [&](const Saving& s) { out << "Saving " << s.fraction; },
                          [&](const Unsaved&) { out << "Unsaved"; }},
               status);
    return out;
}
}  // namespace tavren::screens::editing::view
