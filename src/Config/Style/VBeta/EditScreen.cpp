// src/Config/Style/VBeta/EditScreen.cpp
#include "Config/Style/VBeta/EditScreen.hpp"

#include <ostream>

namespace tavren::config::style::vbeta {
namespace {
// Prefix of the type names in failure texts. typeName("ClipStyle") gives
// "Config.Style.VBeta.EditScreen.ClipStyle", which a missing key turns into "When parsing the
// record ClipStyle of type Config.Style.VBeta.EditScreen.ClipStyle the key foreground-color was
// not present."
constexpr const char* module = "Config.Style.VBeta.EditScreen.";

std::string typeName(const char* record) { return std::string(module) + record; }
}  // namespace

// Each decoder in this file follows one pattern: a RecordReader checks that the value is a
// mapping, then each required key is decoded in turn with its name on the path. A fault deep down
// carries the whole path. Under edit-screen, clip-styles and hover, a bad foreground colour is
// reported at $['edit-screen']['clip-styles'].hover['foreground-color'], with hyphenated keys
// bracketed and plain ones dotted.
ClipStyle decodeClipStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "ClipStyle", typeName("ClipStyle"));
    // The background is read first, so when both colours are bad, the background-color fault is
    // the one thrown.
    const Color background = r.required("background-color", decodeColor);
    const Color foreground = r.required("foreground-color", decodeColor);
    return {background, foreground};
}

// A missing state is reported by this reader as a key absent from ClipStyles. A state that is
// present but not a mapping fails instead in decodeClipStyle's reader, with the constructor
// message naming ClipStyle.
ClipStyles decodeClipStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "ClipStyles", typeName("ClipStyles"));
    const ClipStyle active = r.required("active", decodeClipStyle);
    const ClipStyle hover = r.required("hover", decodeClipStyle);
    const ClipStyle neutral = r.required("neutral", decodeClipStyle);
    const ClipStyle removing = r.required("removing", decodeClipStyle);
    return {active, hover, neutral, removing};
}

GapStyle decodeGapStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "GapStyle", typeName("GapStyle"));
    return {r.required("background-color", decodeColor)};
}

// All three states are required, resizing included; an absent one fails the whole record.
GapStyles decodeGapStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "GapStyles", typeName("GapStyles"));
    const GapStyle neutral = r.required("neutral", decodeGapStyle);
    const GapStyle removing = r.required("removing", decodeGapStyle);
    const GapStyle resizing = r.required("resizing", decodeGapStyle);
    return {neutral, removing, resizing};
}

PlaybackCursorStyles decodePlaybackCursorStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "PlaybackCursorStyles", typeName("PlaybackCursorStyles"));
    const Color active = r.required("active-color", decodeColor);
    const Color idle = r.required("idle-color", decodeColor);
    return {active, idle};
}

PrecisionCursorStyles decodePrecisionCursorStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "PrecisionCursorStyles", typeName("PrecisionCursorStyles"));
    const Color activating = r.required("activating-color", decodeColor);
    const Color idle = r.required("idle-color", decodeColor);
    const Color modifying = r.required("modifying-color", decodeColor);
    return {activating, idle, modifying};
}

AxisStyle decodeAxisStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "AxisStyle", typeName("AxisStyle"));
    const Color background = r.required("background-color", decodeColor);
    const Color border = r.required("border-color", decodeColor);
    const Color text = r.required("text-color", decodeColor);
    return {background, border, text};
}

// The size goes through decodeWord, which accepts only whole numbers from 0 to 2^64-1, however
// they are written. For example, 1e2 is read as the digit 1 with exponent 3 and gives 100. By
// contrast, 2.5 or -1 fails with "parsing Word failed, value is either floating or will cause over
// or underflow " followed by the number, such as -1.0.
ResizeBarStyle decodeResizeBarStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "ResizeBarStyle", typeName("ResizeBarStyle"));
    const Color background = r.required("background-color", decodeColor);
    const std::uint64_t size = r.required("size", decodeWord);
    return {background, size};
}

StatusBarStyle decodeStatusBarStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "StatusBarStyle", typeName("StatusBarStyle"));
    const Color background = r.required("background-color", decodeColor);
    const Color text = r.required("text-color", decodeColor);
    return {background, text};
}

ViewWindowStyle decodeViewWindowStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "ViewWindowStyle", typeName("ViewWindowStyle"));
    const Color background = r.required("background-color", decodeColor);
    const Color border = r.required("border-color", decodeColor);
    return {background, border};
}

// All four window states are required, zooming included, and they are decoded in the order listed.
ViewWindowStyles decodeViewWindowStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "ViewWindowStyles", typeName("ViewWindowStyles"));
    const ViewWindowStyle active = r.required("active", decodeViewWindowStyle);
    const ViewWindowStyle hover = r.required("hover", decodeViewWindowStyle);
    const ViewWindowStyle neutral = r.required("neutral", decodeViewWindowStyle);
    const ViewWindowStyle zooming = r.required("zooming", decodeViewWindowStyle);
    return {active, hover, neutral, zooming};
}

// Composes the nested decoders. When called from decodeStyle, the path passed in already ends with
// edit-screen, so every fault below is located under it.
EditScreenStyle decodeEditScreenStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "EditScreenStyle", typeName("EditScreenStyle"));
    // Declaration order decides which fault is reported: axis comes eighth, not first.
    EditScreenStyle s;
    // Every key is required and decoding stops at the first throw, so the later keys of a faulty
    // record are never examined and a document reports only one fault.
    s.clipStyles = r.required("clip-styles", decodeClipStyles);
    s.deadSpaceColor = r.required("dead-space-color", decodeColor);
    s.gapStyles = r.required("gap-styles", decodeGapStyles);
    s.markingCursorColor = r.required("marking-cursor-color", decodeColor);
    // Same rules as the resize bar's size: a whole number that fits in 64 unsigned bits, or else a
    // Word failure located at navigation-bar-height.
    s.navigationBarHeight = r.required("navigation-bar-height", decodeWord);
    s.playbackCursor = r.required("playback-cursor", decodePlaybackCursorStyles);
    s.precisionCursor = r.required("precision-cursor", decodePrecisionCursorStyles);
    s.axis = r.required("axis", decodeAxisStyle);
    s.resizeBar = r.required("resize-bar", decodeResizeBarStyle);
    s.statusBar = r.required("status-bar", decodeStatusBarStyle);
    s.viewWindow = r.required("view-window", decodeViewWindowStyles);
    return s;
}

// The encoders rebuild the mappings decoded above. makeOrderedMapping sorts the entries by key
// bytes, so background-color is written before foreground-color whatever the listing order.
ValuePtr encode(const ClipStyle& s) {
    return makeOrderedMapping(
        {{"background-color", encodeColor(s.backgroundColor)}, {"foreground-color", encodeColor(s.foregroundColor)}});
}

ValuePtr encode(const ClipStyles& s) {
    return makeOrderedMapping({{"active", encode(s.active)},
                               {"hover", encode(s.hover)},
                               {"neutral", encode(s.neutral)},
                               {"removing", encode(s.removing)}});
}

ValuePtr encode(const GapStyle& s) {
    return makeOrderedMapping({{"background-color", encodeColor(s.backgroundColor)}});
}

ValuePtr encode(const GapStyles& s) {
    return makeOrderedMapping(
        {{"neutral", encode(s.neutral)}, {"removing", encode(s.removing)}, {"resizing", encode(s.resizing)}});
}

ValuePtr encode(const PlaybackCursorStyles& s) {
    return makeOrderedMapping({{"active-color", encodeColor(s.activeColor)}, {"idle-color", encodeColor(s.idleColor)}});
}

ValuePtr encode(const PrecisionCursorStyles& s) {
    return makeOrderedMapping({{"activating-color", encodeColor(s.activatingColor)},
                               {"idle-color", encodeColor(s.idleColor)},
                               {"modifying-color", encodeColor(s.modifyingColor)}});
}

ValuePtr encode(const AxisStyle& s) {
    return makeOrderedMapping({{"background-color", encodeColor(s.backgroundColor)},
                               {"border-color", encodeColor(s.borderColor)},
                               {"text-color", encodeColor(s.textColor)}});
}

ValuePtr encode(const ResizeBarStyle& s) {
    // encodeWord writes sizes up to the largest signed 64-bit integer as integers, and larger ones
    // through their decimal numeral.
    return makeOrderedMapping({{"background-color", encodeColor(s.backgroundColor)}, {"size", encodeWord(s.size)}});
}

ValuePtr encode(const StatusBarStyle& s) {
    return makeOrderedMapping(
        {{"background-color", encodeColor(s.backgroundColor)}, {"text-color", encodeColor(s.textColor)}});
}

ValuePtr encode(const ViewWindowStyle& s) {
    return makeOrderedMapping(
        {{"background-color", encodeColor(s.backgroundColor)}, {"border-color", encodeColor(s.borderColor)}});
}

ValuePtr encode(const ViewWindowStyles& s) {
    return makeOrderedMapping({{"active", encode(s.active)},
                               {"hover", encode(s.hover)},
                               {"neutral", encode(s.neutral)},
                               {"zooming", encode(s.zooming)}});
}

// Sorting by bytes puts axis first in the written mapping, ahead of clip-styles, although it is
// listed eighth here and decoded eighth.
ValuePtr encode(const EditScreenStyle& s) {
    return makeOrderedMapping({{"clip-styles", encode(s.clipStyles)},
                               {"dead-space-color", encodeColor(s.deadSpaceColor)},
                               {"gap-styles", encode(s.gapStyles)},
                               {"marking-cursor-color", encodeColor(s.markingCursorColor)},
                               {"navigation-bar-height", encodeWord(s.navigationBarHeight)},
                               {"playback-cursor", encode(s.playbackCursor)},
                               {"precision-cursor", encode(s.precisionCursor)},
                               {"axis", encode(s.axis)},
                               {"resize-bar", encode(s.resizeBar)},
                               {"status-bar", encode(s.statusBar)},
                               {"view-window", encode(s.viewWindow)}});
}

// The JSON encoders keep members in the listed order rather than sorting them, and write each
// colour through jsonColor as its text form in quotes.
std::string toEncoding(const ClipStyle& s) {
    return jsonObject({{"\"background-color\":", jsonColor(s.backgroundColor)},
                       {"\"foreground-color\":", jsonColor(s.foregroundColor)}});
}

// Nested records are encoded by their own toEncoding and inserted as ready JSON text, so the
// output nests with no re-escaping.
std::string toEncoding(const ClipStyles& s) {
    return jsonObject({{"\"active\":", toEncoding(s.active)},
                       {"\"hover\":", toEncoding(s.hover)},
                       {"\"neutral\":", toEncoding(s.neutral)},
                       {"\"removing\":", toEncoding(s.removing)}});
}

std::string toEncoding(const GapStyle& s) {
    return jsonObject({{"\"background-color\":", jsonColor(s.backgroundColor)}});
}

std::string toEncoding(const GapStyles& s) {
    return jsonObject({{"\"neutral\":", toEncoding(s.neutral)},
                       {"\"removing\":", toEncoding(s.removing)},
                       {"\"resizing\":", toEncoding(s.resizing)}});
}

std::string toEncoding(const PlaybackCursorStyles& s) {
    return jsonObject({{"\"active-color\":", jsonColor(s.activeColor)}, {"\"idle-color\":", jsonColor(s.idleColor)}});
}

std::string toEncoding(const PrecisionCursorStyles& s) {
    return jsonObject({{"\"activating-color\":", jsonColor(s.activatingColor)},
                       {"\"idle-color\":", jsonColor(s.idleColor)},
                       {"\"modifying-color\":", jsonColor(s.modifyingColor)}});
}

std::string toEncoding(const AxisStyle& s) {
    return jsonObject({{"\"background-color\":", jsonColor(s.backgroundColor)},
                       {"\"border-color\":", jsonColor(s.borderColor)},
                       {"\"text-color\":", jsonColor(s.textColor)}});
}

std::string toEncoding(const ResizeBarStyle& s) {
    // The size goes out as a bare decimal from std::to_string, so a size of 4 gives "size":4 with
    // no quotes, and the largest word, 18446744073709551615, is written in full.
    return jsonObject({{"\"background-color\":", jsonColor(s.backgroundColor)}, {"\"size\":", std::to_string(s.size)}});
}

std::string toEncoding(const StatusBarStyle& s) {
    return jsonObject(
        {{"\"background-color\":", jsonColor(s.backgroundColor)}, {"\"text-color\":", jsonColor(s.textColor)}});
}

std::string toEncoding(const ViewWindowStyle& s) {
    return jsonObject(
        {{"\"background-color\":", jsonColor(s.backgroundColor)}, {"\"border-color\":", jsonColor(s.borderColor)}});
}

std::string toEncoding(const ViewWindowStyles& s) {
    return jsonObject({{"\"active\":", toEncoding(s.active)},
                       {"\"hover\":", toEncoding(s.hover)},
                       {"\"neutral\":", toEncoding(s.neutral)},
                       {"\"zooming\":", toEncoding(s.zooming)}});
}

// Here axis stays eighth, between precision-cursor and resize-bar, so this JSON and the mapping
// from encode list the same members in different orders.
std::string toEncoding(const EditScreenStyle& s) {
    return jsonObject({{"\"clip-styles\":", toEncoding(s.clipStyles)},
                       {"\"dead-space-color\":", jsonColor(s.deadSpaceColor)},
                       {"\"gap-styles\":", toEncoding(s.gapStyles)},
                       {"\"marking-cursor-color\":", jsonColor(s.markingCursorColor)},
                       {"\"navigation-bar-height\":", std::to_string(s.navigationBarHeight)},
                       {"\"playback-cursor\":", toEncoding(s.playbackCursor)},
                       {"\"precision-cursor\":", toEncoding(s.precisionCursor)},
                       {"\"axis\":", toEncoding(s.axis)},
                       {"\"resize-bar\":", toEncoding(s.resizeBar)},
                       {"\"status-bar\":", toEncoding(s.statusBar)},
                       {"\"view-window\":", toEncoding(s.viewWindow)}});
}

// Both operators write the compact JSON of toEncoding with nothing added, not even a newline.
std::ostream& operator<<(std::ostream& out, const EditScreenStyle& style) { return out << toEncoding(style); }
std::ostream& operator<<(std::ostream& out, const ClipStyles& style) { return out << toEncoding(style); }
}  // namespace tavren::config::style::vbeta
