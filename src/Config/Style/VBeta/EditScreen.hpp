/*
 * Holds the records of the edit-screen style section, their built-in defaults, and the
 * declarations that convert each record to and from a document value and a compact JSON text. Each
 * record is an aggregate of colours, sub-records and pixel sizes with a defaulted equality, so two
 * styles compare member by member. The defaults are constexpr and built from one another from the
 * bottom up, so the whole-section default is assembled from the sub-record defaults. Each record
 * has its own decoder, which takes a value and the path at which that value sits, and the
 * whole-section decoder is declared alongside the ones for its parts.
 */
#pragma once
// The "edit-screen" section of style.yaml and its sub-records.
#include <cstdint>
#include <iosfwd>

#include "Config/Style/VBeta/Codec.hpp"
#include "Primitive/Color.hpp"

namespace tavren::config::style::vbeta {
using primitive::Color;

/// Colours of a clip in one state.
struct ClipStyle {
    Color backgroundColor;
    Color foregroundColor;
    friend bool operator==(const ClipStyle&, const ClipStyle&) = default;
};
/// Clip colours for each state the waveform view draws a clip in.
struct ClipStyles {
    ClipStyle active;
    ClipStyle hover;
    ClipStyle neutral;
    ClipStyle removing;
    friend bool operator==(const ClipStyles&, const ClipStyles&) = default;
};
/// The background of a gap in one state.
struct GapStyle {
    Color backgroundColor;
    friend bool operator==(const GapStyle&, const GapStyle&) = default;
};
// The gap backgrounds per state; a gap record has a single colour, so each state here is a
// one-member record.
struct GapStyles {
    GapStyle neutral;
    GapStyle removing;
    GapStyle resizing;  ///< read and written, but no screen uses it
    friend bool operator==(const GapStyles&, const GapStyles&) = default;
};
struct PlaybackCursorStyles {
    Color activeColor;
    Color idleColor;
    friend bool operator==(const PlaybackCursorStyles&, const PlaybackCursorStyles&) = default;
};
struct PrecisionCursorStyles {
    Color activatingColor;
    Color idleColor;
    Color modifyingColor;
    friend bool operator==(const PrecisionCursorStyles&, const PrecisionCursorStyles&) = default;
};
/// The time axis: background of its labels, tick lines, label text.
struct AxisStyle {
    Color backgroundColor;
    Color borderColor;
    Color textColor;
    friend bool operator==(const AxisStyle&, const AxisStyle&) = default;
};
// A colour plus a pixel size; the default below sets the size to 10.
struct ResizeBarStyle {
    Color backgroundColor;
    std::uint64_t size = 0;  ///< pixels; clamped where it is used
    friend bool operator==(const ResizeBarStyle&, const ResizeBarStyle&) = default;
};
struct StatusBarStyle {
    Color backgroundColor;
    Color textColor;
    friend bool operator==(const StatusBarStyle&, const StatusBarStyle&) = default;
};
struct ViewWindowStyle {
    Color backgroundColor;
    Color borderColor;
    friend bool operator==(const ViewWindowStyle&, const ViewWindowStyle&) = default;
};
// View-window styles per state, each a background and border pair.
struct ViewWindowStyles {
    ViewWindowStyle active;
    ViewWindowStyle hover;
    ViewWindowStyle neutral;
    ViewWindowStyle zooming;  ///< read and written, but no screen uses it
    friend bool operator==(const ViewWindowStyles&, const ViewWindowStyles&) = default;
};
/// The whole "edit-screen" section, fields in the order their keys are looked up.
struct EditScreenStyle {
    ClipStyles clipStyles;
    Color deadSpaceColor;
    GapStyles gapStyles;
    Color markingCursorColor;
    std::uint64_t navigationBarHeight = 0;  ///< pixels; clamped where it is used
    PlaybackCursorStyles playbackCursor;
    PrecisionCursorStyles precisionCursor;
    AxisStyle axis;
    ResizeBarStyle resizeBar;
    StatusBarStyle statusBar;
    ViewWindowStyles viewWindow;
    friend bool operator==(const EditScreenStyle&, const EditScreenStyle&) = default;
};

// Kept as a named constant because defaultClipStyles reuses it for its neutral state.
inline constexpr ClipStyle defaultClipStyle{{34, 34, 34, 255}, {0, 176, 0, 255}};
// The active, hover and removing states share one background and differ only in their foreground;
// only neutral has another background.
inline constexpr ClipStyles defaultClipStyles{
    .active = {{46, 46, 46, 255}, {0, 255, 0, 255}},
    .hover = {{46, 46, 46, 255}, {0, 192, 0, 255}},
    .neutral = defaultClipStyle,
    .removing = {{46, 46, 46, 255}, {128, 128, 128, 255}},
};
// Each state has its own background; the removing and resizing ones differ only in their third
// component.
inline constexpr GapStyles defaultGapStyles{
    .neutral = {{64, 64, 64, 255}},
    .removing = {{128, 128, 128, 255}},
    .resizing = {{128, 128, 136, 255}},
};
// Positional initialisation: the first colour is activeColor and the second idleColor, following
// the member order.
inline constexpr PlaybackCursorStyles defaultPlaybackCursorStyles{primitive::white, {224, 224, 224, 255}};
// Designated initialisers must follow declaration order in C++, so these stay in the struct's
// member order; reordering the members breaks this default.
inline constexpr PrecisionCursorStyles defaultPrecisionCursorStyles{
    .activatingColor = primitive::orange,
    .idleColor = primitive::magenta,
    .modifyingColor = primitive::purple,
};
inline constexpr AxisStyle defaultAxisStyle{
    .backgroundColor = {64, 64, 64, 255},
    .borderColor = primitive::white,
    .textColor = primitive::white,
};
// Positional: the background colour first, then a size of 10 pixels.
inline constexpr ResizeBarStyle defaultResizeBarStyle{{64, 64, 64, 255}, 10};
// Positional: the background colour, then the text colour.
inline constexpr StatusBarStyle defaultStatusBarStyle{{34, 34, 34, 255}, {170, 170, 170, 255}};
// One border colour shared by the active, hover and zooming view-window states, so changing it
// changes all three.
inline constexpr Color activeViewWindowBorderColor{255, 192, 64, 255};
// Positional: the background first, then the border; it is reused as the neutral state below.
inline constexpr ViewWindowStyle defaultViewWindowStyle{{255, 255, 255, 64}, primitive::white};
// Active and zooming draw no background, hover keeps the neutral background, and all three
// non-neutral states take the shared border colour.
inline constexpr ViewWindowStyles defaultViewWindowStyles{
    .active = {primitive::invisible, activeViewWindowBorderColor},
    .hover = {{255, 255, 255, 64}, activeViewWindowBorderColor},
    .neutral = defaultViewWindowStyle,
    .zooming = {primitive::invisible, activeViewWindowBorderColor},
};
// Assembled from the sub-record defaults above, so a change to any of them changes this default
// too. The designators follow EditScreenStyle's member order, which the language requires.
inline constexpr EditScreenStyle defaultEditScreenStyle{
    .clipStyles = defaultClipStyles,
    .deadSpaceColor = primitive::black,
    .gapStyles = defaultGapStyles,
    .markingCursorColor = primitive::red,
    .navigationBarHeight = 65,
    .playbackCursor = defaultPlaybackCursorStyles,
    .precisionCursor = defaultPrecisionCursorStyles,
    .axis = defaultAxisStyle,
    .resizeBar = defaultResizeBarStyle,
    .statusBar = defaultStatusBarStyle,
    .viewWindow = defaultViewWindowStyles,
};

/// Decoders: the record from a document value, else StyleDecodeError at `path` (plus the keys below).
[[nodiscard]] ClipStyle decodeClipStyle(const Value& value, Path& path);
[[nodiscard]] ClipStyles decodeClipStyles(const Value& value, Path& path);
[[nodiscard]] GapStyle decodeGapStyle(const Value& value, Path& path);
[[nodiscard]] GapStyles decodeGapStyles(const Value& value, Path& path);
[[nodiscard]] PlaybackCursorStyles decodePlaybackCursorStyles(const Value& value, Path& path);
[[nodiscard]] PrecisionCursorStyles decodePrecisionCursorStyles(const Value& value, Path& path);
[[nodiscard]] AxisStyle decodeAxisStyle(const Value& value, Path& path);
[[nodiscard]] ResizeBarStyle decodeResizeBarStyle(const Value& value, Path& path);
[[nodiscard]] StatusBarStyle decodeStatusBarStyle(const Value& value, Path& path);
[[nodiscard]] ViewWindowStyle decodeViewWindowStyle(const Value& value, Path& path);
[[nodiscard]] ViewWindowStyles decodeViewWindowStyles(const Value& value, Path& path);
// The path is taken by non-const reference, so a decoder can extend it with nested keys while it
// works.
[[nodiscard]] EditScreenStyle decodeEditScreenStyle(const Value& value, Path& path);

/// Value encoders: the record as a mapping, keys in byte order.
[[nodiscard]] ValuePtr encode(const ClipStyle& style);
[[nodiscard]] ValuePtr encode(const ClipStyles& style);
[[nodiscard]] ValuePtr encode(const GapStyle& style);
[[nodiscard]] ValuePtr encode(const GapStyles& style);
[[nodiscard]] ValuePtr encode(const PlaybackCursorStyles& style);
[[nodiscard]] ValuePtr encode(const PrecisionCursorStyles& style);
[[nodiscard]] ValuePtr encode(const AxisStyle& style);
[[nodiscard]] ValuePtr encode(const ResizeBarStyle& style);
[[nodiscard]] ValuePtr encode(const StatusBarStyle& style);
[[nodiscard]] ValuePtr encode(const ViewWindowStyle& style);
[[nodiscard]] ValuePtr encode(const ViewWindowStyles& style);
// Overloaded on the record type, so encode(style) picks the matching form for the whole section or
// any of its parts.
[[nodiscard]] ValuePtr encode(const EditScreenStyle& style);

/// Text encoders: the record as compact JSON, members in declaration order.
[[nodiscard]] std::string toEncoding(const ClipStyle& style);
[[nodiscard]] std::string toEncoding(const ClipStyles& style);
[[nodiscard]] std::string toEncoding(const GapStyle& style);
[[nodiscard]] std::string toEncoding(const GapStyles& style);
[[nodiscard]] std::string toEncoding(const PlaybackCursorStyles& style);
[[nodiscard]] std::string toEncoding(const PrecisionCursorStyles& style);
[[nodiscard]] std::string toEncoding(const AxisStyle& style);
[[nodiscard]] std::string toEncoding(const ResizeBarStyle& style);
[[nodiscard]] std::string toEncoding(const StatusBarStyle& style);
[[nodiscard]] std::string toEncoding(const ViewWindowStyle& style);
[[nodiscard]] std::string toEncoding(const ViewWindowStyles& style);
// These give text directly rather than a document value.
[[nodiscard]] std::string toEncoding(const EditScreenStyle& style);

/// Readable form for test failures (the compact JSON text).
std::ostream& operator<<(std::ostream& out, const EditScreenStyle& style);
std::ostream& operator<<(std::ostream& out, const ClipStyles& style);
}  // namespace tavren::config::style::vbeta
